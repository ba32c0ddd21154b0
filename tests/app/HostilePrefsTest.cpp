// The preferences document on damaged input.
#include "HostileFixtures.h"
#include "app/PrefsFile.h"

#include <gtest/gtest.h>

namespace {

// A fixed version string makes two written documents comparable byte for byte.
QByteArray written(const ColorLibrary::GelFamilies& f)
{
    return prefsfile::writeFamilies(f, QStringLiteral("3.0.0"));
}

TEST(HostilePrefs, DamagedDocumentsGiveNoFlagsOrFlagsThatWriteBackTheSame)
{
    for (const hostile::Fixture& f : hostile::fixtures("app/preferences")) {
        SCOPED_TRACE(f.name.toStdString());
        // A fixture that reads as nothing is skipped. Any other must round-trip: write, read again
        // and write again gives the same bytes.
        const std::optional<ColorLibrary::GelFamilies> read = prefsfile::readFamilies(f.bytes);
        if (!read)
            continue;
        const std::optional<ColorLibrary::GelFamilies> again = prefsfile::readFamilies(written(*read));
        ASSERT_TRUE(again);
        EXPECT_EQ(written(*again), written(*read));
    }
}

TEST(HostilePrefs, WhatEachDamagedDocumentGives)
{
    std::map<QString, std::optional<ColorLibrary::GelFamilies>> read;
    for (const hostile::Fixture& f : hostile::fixtures("app/preferences"))
        read[f.name] = prefsfile::readFamilies(f.bytes);
    // Each of these damaged documents must read as nothing at all.
    EXPECT_FALSE(read[QStringLiteral("truncated")]);
    EXPECT_FALSE(read[QStringLiteral("no-child")]);
    EXPECT_FALSE(read[QStringLiteral("text-child")]);
    // Odd values are read rather than rejected: Apollo and CXI show, and the other four families
    // do not.
    ASSERT_TRUE(read[QStringLiteral("odd-values")]);
    const ColorLibrary::GelFamilies odd = *read[QStringLiteral("odd-values")];
    EXPECT_TRUE(odd.showApollo);
    EXPECT_FALSE(odd.showGAM || odd.showLEE || odd.showRoscolux || odd.showPermacolor);
    EXPECT_TRUE(odd.showCXI);
}

TEST(HostilePrefs, WrittenFlagsReadBack)
{
    ColorLibrary::GelFamilies f;
    // Only two flags are cleared, and the read-back keeps the rest, with showGAM still set.
    f.showLEE = f.showCXI = false;
    const std::optional<ColorLibrary::GelFamilies> back = prefsfile::readFamilies(written(f));
    ASSERT_TRUE(back);
    EXPECT_EQ(written(*back), written(f));
    EXPECT_FALSE(back->showLEE);
    EXPECT_TRUE(back->showGAM);
}

}
