#include "hostile_movies.h"

#include "platform/image_codec.h"
#include "swf_writer.h"

namespace hostile {
namespace {

using namespace swfwriter;

Fill Solid(Rgba c) {
  Fill f;
  f.color = c;
  return f;
}

// A movie with a red square, so a snapshot shows something, and `actions` on
// its first frame.
Bytes WithScript(const Bytes& actions) {
  Writer w(8, 100, 100, 25);
  w.PlaceObject(1, {w.Shape({Path::Rect(10, 10, 30, 30)}, Solid({255, 0, 0, 255}))});
  w.Action(actions);
  w.ShowFrame();
  return w.Finish(false);
}

// A movie with the red square and `actions` on both of its frames, so that
// every advance runs them again.
Bytes OnEveryFrame(const Bytes& actions) {
  Writer w(8, 100, 100, 25);
  w.PlaceObject(1, {w.Shape({Path::Rect(10, 10, 30, 30)}, Solid({255, 0, 0, 255}))});
  for (int frame = 0; frame < 2; ++frame) {
    w.Action(actions);
    w.ShowFrame();
  }
  return w.Finish(false);
}

// Jumps back over the `length` bytes before it, itself included.
Bytes JumpBack(int length) {
  const auto offset = uint16_t(-(length + 5));
  return {0x99, 2, 0, uint8_t(offset), uint8_t(offset >> 8)};
}

}  // namespace

Bytes GrowingString() {
  // push "ab"; loop: duplicate, add, jump to loop.
  return WithScript(actions::Join({actions::PushString("ab"), {0x4C, 0x47}, JumpBack(2)}));
}

Bytes GrowingVariable() {
  // v = "ab"; loop: v = v + v, jump to loop.
  const Bytes body = actions::Join(
      {actions::PushString("v"), actions::PushString("v"), {0x1C}, actions::PushString("v"), {0x1C, 0x47, 0x1D}});
  return WithScript(
      actions::Join({actions::PushString("v"), actions::PushString("ab"), {0x1D}, body, JumpBack(int(body.size()))}));
}

Bytes EndlessDrawing() {
  // Four thousand lines on every frame, each run well within its actions.
  std::vector<uint8_t> lines = actions::Call("", "lineStyle", {1.0, 255.0});
  for (int i = 0; i < 2000; ++i) {
    const auto pair =
        actions::Join({actions::Call("", "lineTo", {90.0, 90.0}), actions::Call("", "lineTo", {0.0, 0.0})});
    lines.insert(lines.end(), pair.begin(), pair.end());
  }
  return OnEveryFrame(lines);
}

Bytes EndlessClips() {
  // n = 100 (above the square) once; loop: createEmptyMovieClip("c", n); n = n + 1.
  const Bytes body = actions::Join({actions::PushString("n"),
                                    {0x1C},
                                    actions::PushString("c"),
                                    actions::PushNumber(2),
                                    actions::PushString("createEmptyMovieClip"),
                                    {0x3D, 0x17},
                                    actions::PushString("n"),
                                    actions::GetVariable("n"),
                                    {0x50, 0x1D}});
  const Bytes setN = actions::Join({actions::PushString("n"), actions::PushNumber(100), {0x1D}});
  const Bytes unlessSet = actions::Join({actions::GetVariable("n"), {0x9D, 2, 0, uint8_t(setN.size()), 0}});
  return OnEveryFrame(actions::Join({unlessSet, setN, body, JumpBack(int(body.size()))}));
}

Bytes EndlessLoop() { return WithScript(JumpBack(0)); }

Bytes EndlessRecursion() {
  // function f() { f(); } f();
  return WithScript(
      actions::Join({actions::DefineFunction2("f", actions::Call("", "f", {})), actions::Call("", "f", {})}));
}

Bytes PingPong() {
  constexpr uint16_t kFar = 60000;
  Writer w(8, 100, 100, 25);
  w.PlaceObject(1, {w.Shape({Path::Rect(10, 10, 30, 30)}, Solid({255, 0, 0, 255}))});
  w.Action(actions::Join({actions::GotoFrame(kFar), actions::Play()}));
  w.ShowFrame();
  for (int f = 1; f < kFar; ++f) w.ShowFrame();
  w.Action(actions::Join({actions::GotoFrame(0), actions::Play()}));
  w.ShowFrame();
  return w.Finish(true);
}

Bytes SlowToMeasure() {
  Writer w(8, 100, 100, 25);
  const uint16_t dot = w.Shape({Path::Rect(0, 0, 1, 1)}, Solid({255, 0, 0, 255}));
  for (int depth = 1; depth <= 65535; ++depth) w.PlaceObject(depth, {dot});
  for (int f = 0; f < 65535; ++f) w.ShowFrame();
  return w.Finish(true);
}

Bytes ManyEdges() {
  Writer w(8, 100, 100, 25);
  // Edges from top to bottom and back, each crossing every row of pixels.
  Path zigzag;
  for (int i = 0; i < 900000; ++i) zigzag.LineTo(i * 7 % 2000 / 20.0, i % 2 ? 0 : 100);
  const uint16_t shape = w.Shape({zigzag}, Solid({0, 0, 255, 255}));
  for (int i = 0; i < 100 * 100; ++i) w.PlaceObject(1 + i, {.id = shape, .x = double(i % 100), .y = double(i / 100)});
  w.ShowFrame();
  return w.Finish(true);
}

Bytes ManyMasks() {
  Writer w(8, 100, 100, 25);
  const uint16_t mask = w.Shape({Path::Rect(0, 0, 100, 100)}, Solid({0, 0, 0, 255}));
  const uint16_t square = w.Shape({Path::Rect(10, 10, 80, 80)}, Solid({0, 255, 0, 255}));
  for (int i = 0; i < 1000; ++i) {
    w.PlaceObject(1 + 2 * i, {.id = mask, .clipDepth = uint16_t(2 + 2 * i)});
    w.PlaceObject(2 + 2 * i, {square});
  }
  w.ShowFrame();
  return w.Finish(true);
}

Bytes HugeStage() {
  constexpr double kSide = ((1 << 30) - 1) / 20.0;  // the largest the header's 31-bit fields hold
  Writer w(8, kSide, kSide, 25);
  // Edges hold at most 17 bits: a small square, scaled up.
  const uint16_t square = w.Shape({Path::Rect(0, 0, 2000, 2000)}, Solid({255, 0, 0, 255}));
  w.PlaceObject(1, {.id = square, .scaleX = 10000, .scaleY = 10000});
  w.ShowFrame();
  return w.Finish(false);
}

Bytes WideStage() {
  Writer w(8, 20000, 15000, 25);
  const uint16_t square = w.Shape({Path::Rect(0, 0, 1000, 750)}, Solid({255, 0, 0, 255}));
  w.PlaceObject(1, {.id = square, .scaleX = 10, .scaleY = 10});
  w.ShowFrame();
  return w.Finish(false);
}

Bytes ManyPlaceTags() {
  Writer w(8, 100, 100, 25);
  for (int i = 0; i < 10'000'000; ++i) w.Tag(26, {0x01, 1, 0});  // PlaceObject2: move depth 1, nothing else
  w.ShowFrame();
  return w.Finish(true);
}

Bytes ManyActions() {
  Writer w(8, 100, 100, 25);
  for (int i = 0; i < 30'000'000; ++i) w.Tag(12, {});  // DoAction with no actions
  w.ShowFrame();
  return w.Finish(true);
}

Bytes ManySpriteFrames() {
  Writer w(8, 100, 100, 25);
  for (int s = 0; s < 398; ++s) {
    w.BeginSprite();
    for (int f = 0; f < 65000; ++f) w.ShowFrame();
    w.PlaceObject(1 + s, {w.EndSprite()});
  }
  w.ShowFrame();
  return w.Finish(true);
}

Bytes LateFailingJpegs(int count) {
  std::vector<uint8_t> pixels(8 * 8 * 4, 200);
  Bytes jpeg;
  if (!platform::EncodeImage(platform::ImageFormat::Jpeg, pixels.data(), 8, 8, 8 * 4, jpeg)) return {};
  // The frame header (SOF0) claims 4096 x 4096, and a copy of it follows the
  // scan, just before the end marker: the decoder fails only when it gets
  // there, after allocating for the whole claimed picture.
  Bytes sof;
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xC0) continue;
    jpeg[i + 5] = 0x10, jpeg[i + 6] = 0x00, jpeg[i + 7] = 0x10, jpeg[i + 8] = 0x00;
    const size_t length = size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
    sof.assign(jpeg.begin() + long(i), jpeg.begin() + long(i + 2 + length));
    break;
  }
  jpeg.insert(jpeg.end() - 2, sof.begin(), sof.end());
  Writer w(8, 100, 100, 25);
  for (int i = 0; i < count; ++i) w.EncodedBitmap(jpeg);
  w.PlaceObject(1, {w.Shape({Path::Rect(10, 10, 30, 30)}, Solid({255, 0, 0, 255}))});
  w.ShowFrame();
  return w.Finish(true);
}

Bytes EndlessArray() {
  // a = new Array() and s = a kilobyte, once; then a.push(s) a thousand
  // times on every frame.
  using namespace actions;
  const Bytes once =
      Join({GetVariable("s"), PushNumber(1), GetVariable("a"), PushString("push"), CallMethod(), actions::Pop()});
  Bytes pushes;
  for (int i = 0; i < 1000; ++i) pushes.insert(pushes.end(), once.begin(), once.end());
  const Bytes setUp = Join({PushString("a"), PushNumber(0), PushString("Array"), NewObject(), SetVariable(),
                            PushString("s"), PushString(std::string(1024, 'x')), SetVariable()});
  const Bytes unlessSet = Join({GetVariable("a"), {0x9D, 2, 0, uint8_t(setUp.size()), uint8_t(setUp.size() >> 8)}});
  return OnEveryFrame(Join({unlessSet, setUp, pushes}));
}

Bytes NestedObjects() {
  // o = {n: o} a thousand times on every frame: each object inside the
  // next, as deep as the memory budget lets the chain grow.
  using namespace actions;
  const Bytes once =
      Join({PushString("o"), PushString("n"), GetVariable("o"), PushNumber(1), InitObject(), SetVariable()});
  Bytes body;
  for (int i = 0; i < 1000; ++i) body.insert(body.end(), once.begin(), once.end());
  return OnEveryFrame(body);
}

std::vector<Named> All() {
  return {{"growing-string", GrowingString},
          {"growing-variable", GrowingVariable},
          {"ping-pong", PingPong},
          {"endless-drawing", EndlessDrawing},
          {"endless-clips", EndlessClips},
          {"endless-recursion", EndlessRecursion},
          {"endless-array", EndlessArray},
          {"nested-objects", NestedObjects},
          {"endless-loop", EndlessLoop},
          {"many-edges", ManyEdges},
          {"many-masks", ManyMasks},
          {"huge-stage", HugeStage},
          {"wide-stage", WideStage},
          {"many-place-tags", ManyPlaceTags},
          {"many-actions", ManyActions},
          {"many-sprite-frames", ManySpriteFrames},
          {"late-failing-jpegs", [] { return LateFailingJpegs(20); }}};
}

}  // namespace hostile
