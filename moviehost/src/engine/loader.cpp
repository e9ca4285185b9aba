/*
 * Parses a movie file's tag stream into MovieData. ReadTags reads the file's tag list, and each
 * sprite's nested list, into frames of display-list tags, frame scripts and labels. Definition
 * tags in the file's own list fill the shared character dictionary. LoadState carries the movie
 * being filled, the budget that every parsed part is charged to, and the JPEG tables that later
 * DefineBits tags decode with. A tag that fails to parse is skipped, but a LimitError from the
 * budget, the frame count or a stop request ends the load, and LoadMovieData turns it into a null
 * result with the reason.
 */
#include "engine/loader.h"

#include <algorithm>
#include <cctype>

#include "engine/bitmap_decoder.h"
#include "engine/load_budget.h"
#include "format/limits.h"
#include "format/movie_file.h"
#include "format/reader.h"
#include "format/tag_codes.h"

namespace SWF::engine {
namespace {

namespace tag = format::tag;
using format::Bytes;

struct LoadState {
  MovieData& movie;
  LoadBudget& budget;
  std::vector<uint8_t> jpegTables;
};

// What a parsed display-list tag keeps on the heap besides itself.
size_t HeapBytes(const ControlTag& tag) {
  const auto* place = std::get_if<format::PlaceTag>(&tag);
  // Only a PlaceTag with a name adds anything: the string's capacity, so a 10-character name
  // counts at least 10 bytes.
  return place && place->name ? place->name->capacity() : 0;
}

// A frame script costs its bytes, its vector and the queue entry each run of
// it takes.
constexpr size_t kActionOverhead = sizeof(std::vector<uint8_t>) + 2 * sizeof(void*);
constexpr size_t kLabelOverhead = 64;  // a map node

std::string Lower(std::string s) {
  // Each char goes through unsigned char, because std::tolower is undefined for negative values
  // other than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

size_t CountEdges(const format::Shape& shape) {
  size_t n = 0;
  // Sums the edges of every layer, so a shape with layers of 3 and 5 edges counts 8.
  for (const auto& layer : shape.layers) n += layer.edges.size();
  return n;
}

void Define(LoadState& state, uint16_t id, Character&& character) {
  // The first definition of an id wins, as in the player.
  state.movie.characters.try_emplace(id, std::make_shared<const Character>(std::move(character)));
}

// Reads one tag list (the file's or a sprite's) into `timeline`; definitions
// go to the movie's dictionary. Only the file's list may define characters.
void ReadTags(LoadState& state, Bytes tags, Timeline& timeline, bool root) {
  format::TagWalker walker(tags);
  format::Tag t;
  // Every list starts with one open frame. Tags go to the last frame until ShowFrame opens the
  // next one.
  timeline.frames.emplace_back();
  state.budget.AddTimelineBytes(sizeof(Frame));
  size_t count = 0;
  while (walker.Next(t)) {
    if (t.code == tag::kEnd) break;
    // The stop flag is checked once every 4096 tags, with the count kept per list, so a sprite's
    // tags start a count of their own.
    if (++count % 4096 == 0) state.budget.CheckStop();
    try {
      // The reference is taken anew for each tag, because the emplace_back in the ShowFrame case
      // may move the frames. After that emplace_back, nothing in the same pass of the loop uses
      // it.
      Frame& frame = timeline.frames.back();
      auto control = [&](ControlTag&& parsed) {
        // The charge comes before the push, so a tag that passes the bound is never stored.
        state.budget.AddTimelineBytes(sizeof(ControlTag) + HeapBytes(parsed));
        frame.tags.push_back(std::move(parsed));
      };
      switch (t.code) {
        case tag::kShowFrame:
          // The frame count is checked before a frame is added. The LimitError this throws is not
          // caught by the ParseError handler below, so it ends the whole load rather than skipping
          // the tag.
          if (timeline.frames.size() >= format::kMaxFrames) throw format::LimitError("too many frames");
          state.budget.AddTimelineBytes(sizeof(Frame));
          timeline.frames.emplace_back();
          break;
        case tag::kPlaceObject: control(format::ParsePlace(t.data, 1)); break;
        case tag::kPlaceObject2: control(format::ParsePlace(t.data, 2)); break;
        case tag::kPlaceObject3: control(format::ParsePlace(t.data, 3)); break;
        case tag::kRemoveObject: control(format::ParseRemove(t.data, 1)); break;
        case tag::kRemoveObject2: control(format::ParseRemove(t.data, 2)); break;
        case tag::kFrameLabel: {
          std::string label = Lower(format::ParseFrameLabel(t.data));
          state.budget.AddTimelineBytes(kLabelOverhead + label.size());
          // Labels are stored lowercased, and try_emplace keeps the first frame for a repeated
          // label. A label seen after two ShowFrame tags maps to frame 2.
          timeline.labels.try_emplace(std::move(label), unsigned(timeline.frames.size() - 1));
          break;
        }
        case tag::kDoAction:
          state.budget.AddTimelineBytes(kActionOverhead + t.data.size());
          frame.actions.emplace_back(t.data.begin(), t.data.end());
          break;
        default:
          // Inside a sprite, any tag other than the ones above is skipped here.
          if (!root) break;  // sprites hold control tags only
          switch (t.code) {
            case tag::kExportAssets: {
              format::Reader r(t.data);
              const unsigned n = r.U16();
              // The loop stops at the stated count or at the end of the data, whichever comes
              // first. Each export is charged like a script entry.
              for (unsigned i = 0; i < n && !r.AtEnd(); ++i) {
                const uint16_t id = r.U16();
                std::string name = r.String();
                state.budget.AddTimelineBytes(kActionOverhead + name.size());
                state.movie.exports.emplace(std::move(name), id);
              }
              break;
            }
            case tag::kSetBackgroundColor:
              // Only the first background colour is used; later ones are ignored.
              if (!state.movie.hasBackground) {
                format::Reader r(t.data);
                state.movie.background = r.ReadRgb();
                state.movie.hasBackground = true;
              }
              break;
            case tag::kDefineShape:
            case tag::kDefineShape2:
            case tag::kDefineShape3:
            case tag::kDefineShape4: {
              const int v = t.code == tag::kDefineShape    ? 1
                            : t.code == tag::kDefineShape2 ? 2
                            : t.code == tag::kDefineShape3 ? 3
                                                           : 4;
              auto shape = format::ParseShape(t.data, v);
              // Edges are charged before BuildGeometry runs, so a shape that passes the bound
              // throws before its geometry is built.
              state.budget.AddEdges(CountEdges(shape.shape));
              ShapeCharacter c{shape.shape.bounds, std::move(shape.shape), {}};
              c.geometry = geometry::BuildGeometry(c.shape);
              Define(state, shape.id, std::move(c));
              break;
            }
            case tag::kDefineMorphShape:
            case tag::kDefineMorphShape2: {
              auto morph = format::ParseMorphShape(t.data, t.code == tag::kDefineMorphShape ? 1 : 2);
              // A morph shape is charged for its start and end edges together.
              state.budget.AddEdges(morph.startEdges.size() + morph.endEdges.size());
              const uint16_t id = morph.id;
              Define(state, id, MorphCharacter{std::move(morph)});
              break;
            }
            case tag::kJpegTables:
              // The first tables tag is kept. A DefineBits tag read before any tables tag decodes
              // with empty tables.
              if (state.jpegTables.empty()) state.jpegTables.assign(t.data.begin(), t.data.end());
              break;
            case tag::kDefineBits:
            case tag::kDefineBitsJpeg2:
            case tag::kDefineBitsJpeg3:
            case tag::kDefineBitsJpeg4:
            case tag::kDefineBitsLossless:
            case tag::kDefineBitsLossless2: {
              const auto bitmapTag = format::ParseBitmap(t.data, t.code);
              auto bitmap = DecodeBitmap(bitmapTag, state.jpegTables, state.budget);
              // When decoding gives nothing, the id stays undefined and loading goes on.
              if (!bitmap) break;
              Define(state, bitmapTag.id, std::move(*bitmap));
              break;
            }
            case tag::kDefineFont:
            case tag::kDefineFont2:
            case tag::kDefineFont3: {
              auto font = format::ParseFont(t.data, t.code == tag::kDefineFont    ? 1
                                                    : t.code == tag::kDefineFont2 ? 2
                                                                                  : 3);
              FontCharacter c;
              c.emSquare = font.emSquare;
              c.name = std::move(font.name);
              c.codes = std::move(font.codes);
              c.hasLayout = font.hasLayout;
              c.ascent = font.ascent;
              c.descent = font.descent;
              c.leading = font.leading;
              c.advances = std::move(font.advances);
              for (const auto& glyph : font.glyphs) {
                // Each glyph's edges are charged before its geometry is built, so a font that
                // passes the bound stops on the glyph that crosses it.
                state.budget.AddEdges(glyph.size());
                c.glyphs.push_back(geometry::BuildGlyphGeometry(glyph));
              }
              Define(state, font.id, std::move(c));
              break;
            }
            case tag::kDefineText:
            case tag::kDefineText2: {
              auto text = format::ParseText(t.data, t.code == tag::kDefineText ? 1 : 2);
              const uint16_t id = text.id;
              Define(state, id, TextCharacter{std::move(text)});
              break;
            }
            case tag::kDefineButton:
            case tag::kDefineButton2: {
              auto button = format::ParseButton(t.data, t.code == tag::kDefineButton ? 1 : 2);
              ButtonCharacter c;
              for (auto& rec : button.records)
                if (rec.states & format::ButtonRecord::kUp) c.up.push_back(std::move(rec));
              state.budget.AddTimelineBytes(sizeof(format::ButtonRecord) * c.up.size());
              Define(state, button.id, std::move(c));
              break;
            }
            case tag::kDefineEditText: {
              auto text = format::ParseEditText(t.data);
              // Only the text and variable strings are charged, not the rest of the parsed tag.
              state.budget.AddTimelineBytes(text.text.size() + text.variable.size());
              const uint16_t id = text.id;
              Define(state, id, EditTextCharacter{std::move(text)});
              break;
            }
            case tag::kDefineSprite: {
              format::Reader r(t.data);
              const uint16_t id = r.U16();
              r.U16();  // the stored frame count; the ShowFrame tags decide
              SpriteCharacter sprite;
              // The nested read shares this state and budget but passes root as false. Definitions
              // inside a sprite are therefore skipped, and a DefineSprite inside a sprite is never
              // read, so nesting goes only one level deep.
              ReadTags(state, r.Rest(), sprite.timeline, false);
              Define(state, id, std::move(sprite));
              break;
            }
            default: break;
          }
      }
    } catch (const format::ParseError&) {
      // This tag is left out; the rest of the movie still plays.
    }
  }
  // A list that ends with ShowFrame leaves one empty frame behind it.
  if (timeline.frames.size() > 1 && timeline.frames.back().tags.empty() && timeline.frames.back().actions.empty())
    timeline.frames.pop_back();
}

}  // namespace

std::unique_ptr<MovieData> LoadMovieData(std::span<const uint8_t> file, LoadBudget& budget, std::string* error) {
  // OpenMovie is given `error` to fill when the file cannot be opened.
  auto opened = format::OpenMovie(file, error);
  if (!opened) return nullptr;
  auto movie = std::make_unique<MovieData>();
  movie->version = opened->version;
  movie->stage = opened->frame;
  // A frame rate of zero or less leaves MovieData's own frameRate in place.
  if (opened->frameRate > 0) movie->frameRate = opened->frameRate;
  LoadState state{*movie, budget, {}};
  try {
    // The tag list starts at tagsOffset inside the opened body.
    ReadTags(state, std::span<const uint8_t>(opened->body).subspan(opened->tagsOffset), movie->root, true);
  } catch (const format::LimitError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  return movie;
}

}  // namespace SWF::engine
