/*
 * Checks the list of claIA entries: keys are an R and a five-digit counter that RemoveAll does not
 * reset, and an entry is reached by key or by position from 1.
 */
#include "commitments/claIAs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(claIAs, KeysAreNeverReusedAfterRemoveAll) {
    claIAs l;
    EXPECT_EQ(l.Add(u"I"_s, 2025, 7, 3, 2025, 40).ID(), u"R00001"_s);
    l.Add(u"A"_s, 2025, 8, 4, 0, 0);
    l.RemoveAll();
    EXPECT_EQ(l.Count(), 0);
    // Two keys were given before the clearing, so this third entry gets R00003.
    const claIA& a = l.Add(u"A"_s, 2024, 9, 5, 2025, 41);
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(a.ID(), u"R00003"_s);
    EXPECT_EQ(&l.Item(u"R00003"_s), &a);
    EXPECT_EQ(&l.Item(1), &a);
    EXPECT_EQ((std::array{a.Anno, a.NumReg, a.Progressivo, a.AnnoPN, a.NumRegPN}),
              (std::array{2024, 9, 5, 2025, 41}));
    EXPECT_THROW(l.Item(u"R00001"_s), std::out_of_range);
    l.Delete(u"R00003"_s);
    EXPECT_EQ(l.Count(), 0);
}

TEST(claIAs, IdIsWrittenOnce) {
    claIA a;
    a.ID(u"R00001"_s);
    a.ID(u"R00009"_s);
    EXPECT_EQ(a.ID(), u"R00001"_s);
}
