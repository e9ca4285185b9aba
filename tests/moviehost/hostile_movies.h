// Hostile movies made with the SWF writer, one or more for each way a movie
// could take the process's memory or time: scripts that grow strings, jumps
// between far frames forever, frames that cost minutes to draw, stages and tag
// lists far beyond what a snapshot or memory holds, and pictures that fail
// late in decoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

using Bytes = std::vector<uint8_t>;

// A first-frame script that doubles a string forever, on the stack or in a
// variable.
Bytes GrowingString();
Bytes GrowingVariable();
// Lines drawn by script, more on every frame.
Bytes EndlessDrawing();
// Empty clips made by script at ever new depths.
Bytes EndlessClips();
// An array that grows by a kilobyte string a thousand times a frame.
Bytes EndlessArray();
// Objects each made to hold the one before, more on every frame.
Bytes NestedObjects();
// A function that calls itself.
Bytes EndlessRecursion();
// A first-frame script that jumps to itself.
Bytes EndlessLoop();
// A first-frame gotoAndPlay to a far frame whose own script jumps back.
Bytes PingPong();
// 65,535 objects on 65,535 frames: the player's measure of the stage over
// every frame takes minutes.
Bytes SlowToMeasure();
// One shape of 900,000 edges placed 100 x 100 times.
Bytes ManyEdges();
// A thousand masks, each over an object of its own.
Bytes ManyMasks();
// A stage of 2^30 twips a side, and one of 20,000 x 15,000 pixels.
Bytes HugeStage();
Bytes WideStage();
// Ten million tiny PlaceObject2 tags; thirty million empty DoActions; 398
// sprites of 65,000 frames each. All compressed: small files.
Bytes ManyPlaceTags();
Bytes ManyActions();
Bytes ManySpriteFrames();
// `count` DefineBitsJPEG2 pictures that claim 4096 x 4096 and fail after
// their scan (a second frame header).
Bytes LateFailingJpegs(int count);

// Every movie above with a name, for tests that run each one the same way.
struct Named {
  const char* name;
  Bytes (*make)();
};
std::vector<Named> All();

}  // namespace hostile
