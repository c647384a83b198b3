/*
 * Checks which BVAppServices Get returns. While nothing is installed, it returns a detached set
 * with fixed answers that can also hold a document. Each FakeAppServices installs itself for its
 * lifetime, and nested fakes stack, so ending the inner one brings the outer one back. Both tests
 * require that no earlier test left services installed.
 */
#include "BVAppServices.h"

#include "BVDocument.h"
#include "FakeAppServices.h"

#include <gtest/gtest.h>

// Tools and fuzz targets run the model without an application: they get the detached set.
TEST(BVAppServices, WithoutAnApplicationTheDetachedSetAnswers)
{
    ASSERT_EQ(BVAppServices::GetInstalled(), nullptr);
    BVAppServices& detached = BVAppServices::Get();
    EXPECT_FALSE(detached.GetDocument());
    EXPECT_EQ(detached.GetDocumentHooks(), nullptr);
    EXPECT_TRUE(detached.IsEditorActive());
    EXPECT_EQ(detached.GetEditorNetworkMode(), BVEditorNetworkState::OFF);
    EXPECT_EQ(detached.GetPlayerView(), nullptr);
    EXPECT_EQ(detached.GetMainDisplay(), nullptr);
    EXPECT_EQ(detached.GetDefaultFontId(), -1);

    // A document given to the detached set stays until it is taken back.
    Poco::AutoPtr<BVDocument> document = new BVDocument;
    // GetDocument returns a reference to the held pointer, so assigning to it stores the document
    // in the detached set.
    detached.GetDocument() = document;
    EXPECT_EQ(BVAppServices::Get().GetDocument().get(), document.get());
    EXPECT_EQ(detached.GetDocumentHooks(), static_cast<BVDocumentHooks*>(document.get()));
    // The two references are the local pointer and the one held by the detached set. Clearing the
    // set drops its reference again.
    EXPECT_EQ(document->GetReferenceCount(), 2);
    detached.GetDocument() = nullptr;
    EXPECT_EQ(document->GetReferenceCount(), 1);
    EXPECT_EQ(detached.GetDocumentHooks(), nullptr);
}

TEST(BVAppServices, InstalledServicesAnswerUntilThePreviousAreBack)
{
    ASSERT_EQ(BVAppServices::GetInstalled(), nullptr);
    BVAppServices& detached = BVAppServices::Get();
    {
        quorbel::test::FakeAppServices fake;
        EXPECT_EQ(BVAppServices::GetInstalled(), &fake);
        EXPECT_EQ(&BVAppServices::Get(), &fake);
        {
            quorbel::test::FakeAppServices inner;
            EXPECT_EQ(&BVAppServices::Get(), &inner);
        }
        // Once the inner fake ends, the outer fake is the answer again.
        EXPECT_EQ(&BVAppServices::Get(), &fake);
    }
    EXPECT_EQ(BVAppServices::GetInstalled(), nullptr);
    EXPECT_EQ(&BVAppServices::Get(), &detached);
}
