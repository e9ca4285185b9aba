/*
 * Plays sound files from one folder, one at a time, through a GStreamer playbin made on the first
 * Play and kept until destruction. Bus messages are caught on the streaming threads. An end or an
 * error is passed to the player's own thread, where the sound is stopped and Finished is emitted.
 * A generation count makes a late message from an earlier sound do nothing.
 */
#include "lumetto/framework/sound_player.h"

#include <gst/gst.h>

#include <system_error>

namespace lumetto {

namespace {
// playbin's "flags": audio only, so no video sink is ever looked for.
constexpr int kPlayAudio = 0x2;
}  // namespace

SoundPlayer::SoundPlayer(std::filesystem::path folder, std::string audio_sink, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), audio_sink_(std::move(audio_sink)) {}

SoundPlayer::~SoundPlayer() {
  // Stopping first takes the pipeline to the null state before it is released.
  Stop();
  if (playbin_) {
    GstBus* bus = gst_element_get_bus(playbin_);
    // The sync handler is cleared before the last reference goes, so the bus no longer calls back
    // with this pointer.
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(playbin_);
  }
}

bool SoundPlayer::Play(const std::string& name) {
  // A second sound is refused while one is playing; the caller must wait for Finished or call
  // Stop.
  if (playing_) return false;
  std::error_code error;
  const std::filesystem::path file = folder_ / name;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  if (!playbin_) {
    // GStreamer is set up on the first Play only; if that fails, no playbin is kept and the next
    // Play tries again.
    if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
    playbin_ = gst_element_factory_make("playbin", nullptr);
    if (!playbin_) return false;
    // The new element's floating reference is sunk, so the destructor's unref releases it.
    gst_object_ref_sink(playbin_);
    if (!audio_sink_.empty()) {
      // A sink description that fails to parse is ignored and the default audio sink is used.
      if (GstElement* sink = gst_parse_bin_from_description(audio_sink_.c_str(), TRUE, nullptr))
        g_object_set(playbin_, "audio-sink", sink, nullptr);
    }
    g_object_set(playbin_, "flags", kPlayAudio, nullptr);
    GstBus* bus = gst_element_get_bus(playbin_);
    // The sync handler runs on whichever thread posts the message.
    gst_bus_set_sync_handler(bus, reinterpret_cast<GstBusSyncHandler>(&SoundPlayer::OnBusMessage), this, nullptr);
    gst_object_unref(bus);
  }
  gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
  if (!uri) return false;
  // Each new sound gets a new generation, so an end queued for the previous sound no longer
  // matches.
  ++generation_;
  g_object_set(playbin_, "uri", uri, nullptr);
  g_free(uri);
  if (gst_element_set_state(playbin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // After a failed start the pipeline is put back to null, so the next Play starts from scratch.
    gst_element_set_state(playbin_, GST_STATE_NULL);
    return false;
  }
  playing_ = true;
  return true;
}

// On the streaming threads: the end is handled on the player's own thread.
int SoundPlayer::OnBusMessage(GstBus*, GstMessage* message, void* self) {
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
    auto* player = static_cast<SoundPlayer*>(self);
    const unsigned generation = player->generation_;
    QMetaObject::invokeMethod(
        player,
        [player, generation] {
          if (generation != player->generation_ || !player->playing_) return;
          player->Stop();
          emit player->Finished();
        },
        Qt::QueuedConnection);
  }
  // Every message is dropped here, so nothing builds up on the bus queue.
  return GST_BUS_DROP;
}

void SoundPlayer::Stop() {
  if (playbin_) gst_element_set_state(playbin_, GST_STATE_NULL);
  playing_ = false;
}

}  // namespace lumetto
