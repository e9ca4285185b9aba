// Previewer: the 320 x 240 picture of the shell window and the owner of the
// application's property setter. It shows what the virtual camera makes in
// one of two modes:
// - local: a preview graph on the camera's own source element in this
//   process; properties go to that element;
// - linked: the camera runs in another program that started this one with
//   the names of its command and handshake channels ("A B"), or whose offered
//   link this one joined; frames come over a frame channel and properties
//   over the command channel. Showing a feeder's offered link counts as
//   watching its camera, so the feeder opens the real camera meanwhile.
// Whatever the mode, Setter() is the one way to the camera's properties.
//
// Frames arrive on another thread (the graph's streaming thread or the frame
// listener), are copied once into the back one of two buffers and drawn from
// the front one by the next repaint; nothing is allocated per frame. A camera
// that is lost shows the white-frame picture the camera falls back to and a
// line of text over it, and cameraProblem() tells the shell window.
#pragma once

#include <QWidget>
#include <atomic>
#include <memory>
#include <string>

#include "graphkit/property_setter.h"
#include "lumetto_link/frame_buffers.h"
#include "platform/link_offer.h"

class FrameReceiver;
namespace APP_CFG {
class Application;
namespace IPC {
class Client;
}
}  // namespace APP_CFG
namespace APP_DSHOW {
struct PreviewFrame;
}

namespace lumetto {

class LinkPropertySetter;
class LocalPreviewGraph;

class Previewer : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  // The link parameters' buffer holds this many characters.
  static constexpr size_t kMaxLinkParameters = 129;
  // The source element of local mode.
  static constexpr const char* kCameraElement = "lumettovcamsrc";

  // The application gives the texts shown over the picture.
  explicit Previewer(const APP_CFG::Application& application, QWidget* parent = nullptr);
  ~Previewer() override;

  // Local mode with no parameters, linked mode with "COMMAND HANDSHAKE".
  // Parameters without a blank or longer than kMaxLinkParameters are refused.
  // 1 when the mode began (and, when asked, started).
  int Begin(std::u16string_view link_parameters, bool start_now);
  // Lets the picture run: linked, releases the camera's wait for the
  // handshake; local, runs the graph. Returns whether it runs.
  bool Start();
  // Tears the mode down; with notify, a linked camera is first asked to stop
  // sending frames. There is no setter afterwards.
  void End(bool notify);
  // Around a camera change: frames are still read, and dropped.
  void PauseDrawing();
  // Reads the picture format again and draws on.
  void ResumeDrawing();

  bool IsLinked() const { return !linkParameters_.empty(); }
  // Whether the feeder is told that this window watches its camera.
  bool IsViewer() const { return viewer_.Held(); }
  bool IsRunning() const { return running_; }
  bool LinkParametersEqual(std::u16string_view text) const { return text == linkParameters_; }
  const std::u16string& LinkParameters() const { return linkParameters_; }
  // Null when no mode could begin.
  APP_DSHOW::IPropertySetter* Setter() const { return setter_.get(); }
  // The line shown over the picture; empty when all is well.
  const QString& ProblemText() const { return problem_; }
  // Frames drawn since the mode began (the repaints that had a new one).
  uint64_t FramesShown() const { return shown_; }
  // What the widget shows now, at its own size.
  QImage Picture();

  // Shows a line over the picture and tells the shell window.
  void ShowProblem(const QString& text);
  // What is shown when the camera has lost its device.
  QString LostCameraText() const;

 signals:
  void cameraProblem(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int BeginLocal(bool start_now);
  int BeginLinked(std::u16string_view parameters, bool start_now);
  // Reads bits, width and height from the camera into the frame receiver.
  void ReadLinkedFormat();
  // On the streaming thread: one picture into the back buffer.
  void TakeLocalFrame(const APP_DSHOW::PreviewFrame& frame);
  // On the main thread: the local stream ended (camera pulled out).
  void OnLocalStreamEnded();
  const FrameBuffers* Frames() const;
  void SetRunning(bool running);

  const APP_CFG::Application& application_;
  std::u16string linkParameters_;
  std::unique_ptr<LocalPreviewGraph> graph_;
  FrameBuffers localFrames_;
  std::unique_ptr<APP_CFG::IPC::Client> handshake_;
  std::unique_ptr<FrameReceiver> receiver_;
  LinkPropertySetter* link_ = nullptr;  // the setter in linked mode
  std::unique_ptr<APP_DSHOW::IPropertySetter> setter_;
  platform::LinkViewer viewer_;  // held while showing a feeder's offered link
  std::atomic<bool> running_{false};
  std::atomic<uint64_t> published_{0};  // frames put in front, by any thread
  uint64_t publishedAtBegin_ = 0;
  uint64_t drawn_ = 0;  // the published count last repainted
  uint64_t shown_ = 0;
  uint64_t generation_ = 0;  // of the mode, so a late report of an ended one is ignored
  int repaintTimer_ = 0;
  QString problem_;
};

}  // namespace lumetto
