// SPDX-License-Identifier: Apache-2.0
// Closing a document whose view something still uses after its window went (a send job's worker
// that did not end within the close's bound): the view and the document stay, shown nowhere, until
// nothing uses them, and go then.

#include "framework/DocTemplate.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Deletions {
    int views = 0;
    int documents = 0;
    int destroyed = 0; // OnDestroy calls
};

class KeptView : public CView {
public:
    explicit KeptView(Deletions& counts) : m_counts(counts) {}
    ~KeptView() override { ++m_counts.views; }
    void OnDraw(CDC*) override {}
    void OnDestroy() override { ++m_counts.destroyed; }
    bool InUseAfterDestroy() const override { return m_inUse; }
    bool m_inUse = false;

private:
    Deletions& m_counts;
};

class KeptDocument : public CDocument {
public:
    explicit KeptDocument(Deletions& counts) : m_counts(counts) {}
    ~KeptDocument() override { ++m_counts.documents; }

private:
    Deletions& m_counts;
};

TEST(DocTemplate, AViewStillInUseAfterItsWindowWentIsDeletedWithItsDocumentOnceFree)
{
    for (bool inUse : {false, true})
    {
        SCOPED_TRACE(inUse ? "in use" : "free");
        Deletions counts;
        KeptView* view = nullptr;
        CDocTemplate logos(
            1, "Logo\nLogo\nLogo\nLogos\n.bmp\nLogo\nLogo", [&] { return new KeptDocument(counts); },
            [&] { return view = new KeptView(counts); });
        CDocument* doc = logos.OpenDocumentFile(CString());
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(view, nullptr);
        view->m_inUse = inUse;
        logos.CloseDocument(doc);
        EXPECT_EQ(counts.destroyed, 1);
        EXPECT_TRUE(logos.GetDocuments().empty());
        EXPECT_EQ(counts.views, inUse ? 0 : 1);
        EXPECT_EQ(counts.documents, inUse ? 0 : 1);
        EXPECT_EQ(logos.KeptCount(), inUse ? 1u : 0u);
        if (!inUse)
            continue;
        // Still in use: looked at again and again, never deleted under its user.
        testing_support::PumpUntil([] { return false; }, 300);
        EXPECT_EQ(counts.views, 0);
        view->m_inUse = false;
        ASSERT_TRUE(testing_support::PumpUntil([&] { return logos.KeptCount() == 0; }));
        EXPECT_EQ(counts.views, 1);
        EXPECT_EQ(counts.documents, 1);
        EXPECT_EQ(counts.destroyed, 1);
    }
}

} // namespace
