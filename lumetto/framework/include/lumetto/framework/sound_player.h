// Short sounds of the installation ("sounds/ding.wav", ...) played through
// GStreamer without waiting: a sound asked for while another plays is
// skipped, and where there is no audio device nothing is heard and nothing
// is reported.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <filesystem>
#include <string>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace lumetto {

inline constexpr const char* kSoundDing = "sounds/ding.wav";
inline constexpr const char* kSoundOpenPane = "sounds/open-side-pane.wav";
inline constexpr const char* kSoundClosePane = "sounds/close-side-pane.wav";

class SoundPlayer : public QObject {
  Q_OBJECT

 public:
  // folder: the installation's data folder the sound names are under.
  // audio_sink: a GStreamer bin description for the output (empty: the
  // desktop's own, autoaudiosink).
  explicit SoundPlayer(std::filesystem::path folder, std::string audio_sink = {}, QObject* parent = nullptr);
  ~SoundPlayer() override;

  // Starts the sound and returns at once; false when one is playing, the file
  // is missing or the player cannot be made.
  bool Play(const std::string& name);
  bool IsPlaying() const { return playing_; }

 signals:
  // The sound ended, played out or not (an error, no device).
  void Finished();

 private:
  static int OnBusMessage(GstBus* bus, GstMessage* message, void* self);
  void Stop();

  std::filesystem::path folder_;
  std::string audio_sink_;
  GstElement* playbin_ = nullptr;
  bool playing_ = false;
  // Which play the bus's messages belong to, so that a late end of one sound
  // does not stop the next.
  std::atomic<unsigned> generation_{0};
};

}  // namespace lumetto
