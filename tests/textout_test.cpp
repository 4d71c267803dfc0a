// Positioned text output against the text screen model.
#include <gtest/gtest.h>
#include "platform/video.h"
#include "textout/textout.h"

TEST(Textout, PlaceholderBuilds) { azzera_pc(); EXPECT_EQ(peg_lunghezza("ab\n"), 2); }
