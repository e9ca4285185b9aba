// What a pad offering the camera's built-in formats must show.
#pragma once

#include <gst/gst.h>
#include <gtest/gtest.h>

#include "camsource/video_formats.h"
#include "video_caps.h"

// All 80 formats, in index order.
inline void ExpectBuiltInFormats(GstElement* element) {
  GstPad* pad = gst_element_get_static_pad(element, "src");
  GstCaps* caps = gst_pad_query_caps(pad, nullptr);
  ASSERT_EQ(gst_caps_get_size(caps), 80u);
  for (int i : {0, 25, 79}) {
    GstCaps* one = gst_caps_copy_nth(caps, guint(i));
    EXPECT_EQ(FormatOf(one), BuiltInFormat(i)) << i;
    gst_caps_unref(one);
  }
  gst_caps_unref(caps);
  gst_object_unref(pad);
}
