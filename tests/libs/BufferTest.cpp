// SPDX-License-Identifier: Apache-2.0
#include "libs/buffer/BufferUC.h"

#include <gtest/gtest.h>

TEST(BufferUC, ConstructionFillAndBoundsCheckedAccess)
{
    CBufferUC filled(4, 0xAB);
    ASSERT_EQ(filled.GetSize(), 4u);
    BYTE b = 0;
    EXPECT_TRUE(filled.GetByte(3, b));
    EXPECT_EQ(b, 0xAB);
    EXPECT_FALSE(filled.GetByte(4, b));
    EXPECT_EQ(b, 0xAB) << "a failed read leaves the out value";
    // The value comes first and the index second: this tries to put 1 at index 4, one past the
    // end.
    EXPECT_FALSE(filled.SetByte(1, 4));
    EXPECT_TRUE(filled.SetByte(0x11, 0));
    EXPECT_EQ(filled.GetpBuf()[0], 0x11);
    EXPECT_EQ(CBufferUC().GetpBuf(), nullptr);
    EXPECT_EQ(CBufferUC(3).Bytes(), (std::vector<BYTE>{0, 0, 0}));
}

TEST(BufferUC, SetBytesRefusesWhatDoesNotFitAndChangesNothing)
{
    CBufferUC buffer(4, 0);
    const BYTE src[] = {1, 2, 3};
    // Three bytes from index 1 end at 4, which is exactly the size; from index 2 they would end at
    // 5 and are refused.
    EXPECT_TRUE(buffer.SetBytes(src, 3, 1));
    EXPECT_EQ(buffer.Bytes(), (std::vector<BYTE>{0, 1, 2, 3}));
    EXPECT_FALSE(buffer.SetBytes(src, 3, 2));
    EXPECT_FALSE(buffer.SetBytes(src, 1, 5));
    EXPECT_FALSE(buffer.SetBytes(src, 0xFFFFFFFFu, 1)) << "count + index must not wrap";
    EXPECT_EQ(buffer.Bytes(), (std::vector<BYTE>{0, 1, 2, 3}));
}

TEST(BufferUC, ConcatenationComplementAndResize)
{
    const BYTE a[] = {0x00, 0x0F};
    const BYTE b[] = {0xF0};
    const CBufferUC joined = CBufferUC(a, 2) + CBufferUC(b, 1);
    EXPECT_EQ(joined.Bytes(), (std::vector<BYTE>{0x00, 0x0F, 0xF0}));
    EXPECT_EQ((~joined).Bytes(), (std::vector<BYTE>{0xFF, 0xF0, 0x0F}));
    EXPECT_EQ(joined.GetSize(), 3u) << "operators make new buffers";

    CBufferUC copy = joined;
    copy.SetByte(0x55, 0);
    EXPECT_EQ(joined.Bytes()[0], 0x00) << "copies do not share bytes";

    // Resizing replaces the old three bytes altogether: all 62 carry the new fill value.
    EXPECT_NE(copy.InitANewBufferSize(62, 0x7E), 0);
    EXPECT_EQ(copy.Bytes(), std::vector<BYTE>(62, 0x7E));
}
