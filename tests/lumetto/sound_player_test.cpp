// Sounds play without waiting, one at a time, and a failing output ends a
// sound silently instead of stopping the player.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <fstream>

#include "lumetto/framework/sound_player.h"

using lumetto::SoundPlayer;

namespace {

// A mono 16-bit PCM WAV file of a quiet tone.
void WriteWav(const std::filesystem::path& path, int milliseconds) {
  const uint32_t rate = 8000, samples = rate * uint32_t(milliseconds) / 1000, data = samples * 2;
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4), u32(36 + data), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2),
      u16(2), u16(16), out.write("data", 4), u32(data);
  for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t((i % 16 < 8) ? 800 : -800)));
}

}  // namespace

class SoundPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    std::filesystem::create_directories(Folder() / "sounds");
    WriteWav(Folder() / lumetto::kSoundDing, 400);
  }

  void PlaysWithoutWaitingAndSkipsWhilePlaying() {
    // A sink that keeps time, so the sound lasts its 400 ms.
    SoundPlayer player(Folder(), "fakesink sync=true");
    QSignalSpy finished(&player, &SoundPlayer::Finished);
    QVERIFY(player.Play(lumetto::kSoundDing));
    QVERIFY(player.IsPlaying());
    QVERIFY(!player.Play(lumetto::kSoundDing));
    QVERIFY(finished.wait(30000));
    QVERIFY(!player.IsPlaying());
    QVERIFY(player.Play(lumetto::kSoundDing));
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.count(), 2);
  }

  void MissingFileIsNotPlayed() {
    SoundPlayer player(Folder(), "fakesink");
    QVERIFY(!player.Play(lumetto::kSoundClosePane));
    QVERIFY(!player.IsPlaying());
  }

  void AnOutputThatFailsEndsTheSoundSilently() {
    // As an audio device that is not there: the output refuses to start.
    SoundPlayer player(Folder(), "fakesink state-error=ready-to-paused");
    QSignalSpy finished(&player, &SoundPlayer::Finished);
    if (player.Play(lumetto::kSoundDing)) QVERIFY(finished.wait(30000));
    QVERIFY(!player.IsPlaying());
    // The player is not stuck: a working output plays afterwards.
    SoundPlayer working(Folder(), "fakesink");
    QSignalSpy done(&working, &SoundPlayer::Finished);
    QVERIFY(working.Play(lumetto::kSoundDing));
    QVERIFY(done.wait(30000));
  }

 private:
  std::filesystem::path Folder() const { return dir_.path().toStdString(); }
  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(SoundPlayerTest)
#include "sound_player_test.moc"
