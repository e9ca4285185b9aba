#include "lumetto_app/previewer.h"

#include <QPainter>
#include <QTimerEvent>
#include <cstring>

#include "corekit/application.h"
#include "corekit/ipc.h"
#include "lumetto/property_set.h"
#include "lumetto/settings_ids.h"
#include "lumetto_app/link_property_setter.h"
#include "lumetto_app/local_preview_graph.h"
#include "lumetto_app/ui_text.h"
#include "lumetto_link/frame_receiver.h"
#include "platform/utf.h"

namespace lumetto {

namespace {
// How often a running picture looks for a new frame to draw: frames come from
// other threads, and a timer asks nothing of them per frame.
constexpr int kRepaintMs = 15;
}  // namespace

Previewer::Previewer(const APP_CFG::Application& application, QWidget* parent)
    : QWidget(parent), application_(application) {
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  localFrames_.Resize({32, kWidth, kHeight});
}

Previewer::~Previewer() { End(false); }

int Previewer::Begin(std::u16string_view link_parameters, bool start_now) {
  problem_.clear();
  ++generation_;
  publishedAtBegin_ = published_;
  return link_parameters.empty() ? BeginLocal(start_now) : BeginLinked(link_parameters, start_now);
}

int Previewer::BeginLocal(bool start_now) {
  linkParameters_.clear();
  const uint64_t generation = generation_;
  graph_ = std::make_unique<LocalPreviewGraph>([this, generation] {
    // From the bus's posting thread; handled on the main thread, once per mode.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          if (generation == generation_) OnLocalStreamEnded();
        },
        Qt::QueuedConnection);
  });
  APP_DSHOW::PreviewTarget target;
  target.on_frame = [this](const APP_DSHOW::PreviewFrame& frame) { TakeLocalFrame(frame); };
  if (!graph_->Build(kCameraElement, std::move(target), kWidth, kHeight)) {
    graph_.reset();
    return 0;
  }
  setter_ = graph_->CreatePropertySetter(PROPSETID_LumettoSettings);
  if (setter_) setter_->SetInt32(kStandAloneMode, 1);
  if (start_now) Start();
  return 1;
}

int Previewer::BeginLinked(std::u16string_view parameters, bool start_now) {
  const size_t blank = parameters.find(u' ');
  if (blank == std::u16string_view::npos || parameters.size() > kMaxLinkParameters) return 0;
  linkParameters_ = parameters;
  const std::u16string commands(parameters.substr(0, blank)), handshake(parameters.substr(blank + 1));
  if (platform::ToUtf8(linkParameters_) == platform::OfferedLink()) viewer_.Hold();

  handshake_ = std::make_unique<APP_CFG::IPC::Client>(handshake.c_str());
  receiver_ = std::make_unique<FrameReceiver>([this](const uint8_t*, uint32_t) { ++published_; });
  const bool receiving = receiver_->Start();
  auto link = std::make_unique<LinkPropertySetter>(commands.c_str());
  link_ = link.get();
  setter_ = std::move(link);
  // No name at all would ask the camera to stop sending.
  if (receiving) setter_->SetString(kFrameChannel, receiver_->ChannelName());
  ReadLinkedFormat();
  if (start_now) Start();
  return 1;
}

void Previewer::ReadLinkedFormat() {
  uint8_t bits = 0;
  int32_t width = 0, height = 0;
  // A format the camera does not tell, or one no frame could have, keeps the
  // one before.
  if (setter_->GetByte(kRGBMode, bits) && setter_->GetInt32(kSampleWidth, width) &&
      setter_->GetInt32(kSampleHeight, height) && width > 0 && height > 0)
    receiver_->SetFormat(bits, uint32_t(width), uint32_t(height));
}

bool Previewer::Start() {
  if (handshake_) {
    // A handshake channel that did not open has nobody waiting on it.
    if (APP_CFG::IPC::Event* done = handshake_->GetDoneEvent()) done->Set();
    SetRunning(true);
  } else {
    SetRunning(graph_ && graph_->Run());
  }
  return running_;
}

void Previewer::End(bool notify) {
  if (graph_) {
    graph_->Stop();
    graph_.reset();
  }
  if (receiver_) {
    receiver_->Stop();
    receiver_.reset();
  }
  handshake_.reset();
  // The graph's camera has no frame channel to close.
  if (notify && link_) link_->ClearFrameChannel();
  link_ = nullptr;
  setter_.reset();
  viewer_.Release();
  linkParameters_.clear();
  ++generation_;
  SetRunning(false);
}

void Previewer::PauseDrawing() {
  if (receiver_) receiver_->SetPaused(true);
  SetRunning(false);
}

void Previewer::ResumeDrawing() {
  if (receiver_ && setter_) ReadLinkedFormat();
  if (receiver_) receiver_->SetPaused(false);
  problem_.clear();
  SetRunning(true);
}

void Previewer::SetRunning(bool running) {
  running_ = running;
  if (running && !repaintTimer_) repaintTimer_ = startTimer(kRepaintMs);
  if (!running && repaintTimer_) {
    killTimer(repaintTimer_);
    repaintTimer_ = 0;
  }
  update();
}

void Previewer::TakeLocalFrame(const APP_DSHOW::PreviewFrame& frame) {
  if (!running_) return;  // read and dropped
  const FrameFormat format{uint32_t(frame.bytes_per_pixel * 8), uint32_t(frame.width), uint32_t(frame.height)};
  const FrameFormat& held = localFrames_.Format();
  // The graph scales to the previewer's size; another size or depth comes
  // only with another camera format, and is taken once.
  if (format.bits != held.bits || format.width != held.width || format.height != held.height) {
    if ((format.bits != 24 && format.bits != 32) || frame.width <= 0 || frame.height <= 0) return;
    localFrames_.Resize(format);
  }
  const size_t row = size_t(frame.width) * size_t(frame.bytes_per_pixel);
  uint8_t* out = localFrames_.Back();
  for (int y = 0; y < frame.height; ++y) std::memcpy(out + row * size_t(y), frame.data + size_t(frame.stride) * y, row);
  localFrames_.Publish();
  ++published_;
}

void Previewer::OnLocalStreamEnded() {
  // The camera went away (pulled out, or taken by another program): the
  // camera, begun again, stands the white-frame source in for it. A camera
  // that never gave a picture is not begun again, or it would fail on and on.
  const bool streamed = published_ != publishedAtBegin_;
  End(false);
  if (streamed) Begin({}, true);
  ShowProblem(LostCameraText());
}

QString Previewer::LostCameraText() const { return UiText(application_, kTextCameraLost); }

void Previewer::ShowProblem(const QString& text) {
  problem_ = text;
  update();
  emit cameraProblem(text);
}

const FrameBuffers* Previewer::Frames() const {
  if (receiver_) return &receiver_->Frames();
  return graph_ ? &localFrames_ : nullptr;
}

void Previewer::timerEvent(QTimerEvent* event) {
  if (event->timerId() != repaintTimer_) return QWidget::timerEvent(event);
  if (published_ != drawn_) update();
}

void Previewer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  bool drew = false;
  if (const FrameBuffers* frames = Frames(); running_ && frames) {
    const uint64_t published = published_;
    frames->ReadFront([&](const uint8_t* data, const FrameFormat& format) {
      if (!data || !format.Bytes()) return;
      // Wrapped, not copied: drawing stretches the frame straight from the buffer.
      const QImage image(data, int(format.width), int(format.height), int(format.width * format.bits / 8),
                         format.bits == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888);
      painter.drawImage(rect(), image);
      drew = true;
    });
    if (drew && published != drawn_) {
      drawn_ = published;
      ++shown_;
    }
  }
  if (!drew) painter.fillRect(rect(), Qt::black);
  if (!problem_.isEmpty()) {
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QRect band(0, height() - 56, width(), 56);
    painter.fillRect(band, QColor(0, 0, 0, 170));
    painter.setPen(Qt::white);
    painter.drawText(band.adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap, problem_);
  }
}

QImage Previewer::Picture() { return grab().toImage(); }

}  // namespace lumetto
