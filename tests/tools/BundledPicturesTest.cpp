// The pictures the build renders: the models of the "Models" folder beside the
// program, read with the program's own model reader, and the numbered built-in
// pictures.

#include "lighting/Globals.h"
#include "lighting/ModelPictures.h"
#include "pixels/ImageFiles.h"
#include "pixels/Folders.h"
#include "platform/Resources.h"

#include <QDir>
#include <QMap>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kW = ModelPictures::viewWidth;
constexpr int kH = ModelPictures::viewHeight;
constexpr int kFloorLine = 150; // the first row of the deck strip
constexpr int kFrontLight = 30; // front-of-house pipe, centre
constexpr int kBackLight = 16; // portal 3 pipe, centre: straight behind the figure

QDir modelsFolder()
{
    return QDir(QDir(folders::appFolder()).filePath(QStringLiteral("Models")));
}

QStringList bundledNames()
{
    QStringList names;
    for (const QString& file : modelsFolder().entryList({QStringLiteral("*.tmd")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

ModelPictures openModel(const QString& name)
{
    ModelPictures model;
    model.init(imagefiles::openPicture(modelsFolder().filePath(name + QStringLiteral(".tmd"))), false);
    return model;
}

uint32_t rgb(const Picture& p, int x, int y) { return p.row(y)[x] & 0x00FFFFFFu; }

// How much light a negative light view shows at (x, y), 0 to 255.
int litAt(const Picture& view, int x, int y) { return 255 - int((view.row(y)[x] >> 16) & 0xFF); }

// Pixels inside the silhouette, with their distance in pixels (king's moves) to the
// nearest pixel outside it: 1 on the outline.
struct Silhouette {
    std::vector<int> depth; // 0 outside
    QRect bounds;

    explicit Silhouette(const Picture& mask) : depth(size_t(kW * kH), 0)
    {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (rgb(mask, x, y) == 0) {
                    depth[size_t(y * kW + x)] = 1 << 20;
                    bounds |= QRect(x, y, 1, 1);
                }
        auto relax = [&](int x, int y, int dx, int dy) {
            const int nx = x + dx, ny = y + dy;
            const int neighbour = (nx < 0 || ny < 0 || nx >= kW || ny >= kH) ? 0 : depth[size_t(ny * kW + nx)];
            int& d = depth[size_t(y * kW + x)];
            d = std::min(d, neighbour + 1);
        };
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (inside(x, y))
                    for (auto [dx, dy] : {std::pair{-1, 0}, {-1, -1}, {0, -1}, {1, -1}})
                        relax(x, y, dx, dy);
        for (int y = kH - 1; y >= 0; --y)
            for (int x = kW - 1; x >= 0; --x)
                if (inside(x, y))
                    for (auto [dx, dy] : {std::pair{1, 0}, {1, 1}, {0, 1}, {-1, 1}})
                        relax(x, y, dx, dy);
    }
    bool inside(int x, int y) const { return depth[size_t(y * kW + x)] > 0; }
    int at(int x, int y) const { return depth[size_t(y * kW + x)]; }
};

TEST(BundledModels, FolderHoldsTheSphereTheDefaultModelAndNamedGroups)
{
    const QStringList names = bundledNames();
    ASSERT_FALSE(names.isEmpty()) << "no models in " << qPrintable(modelsFolder().path());
    EXPECT_TRUE(names.contains(QStringLiteral("Sphere")));
    EXPECT_TRUE(names.contains(QStringLiteral("Torsa")));
    // Model > Add puts a separator before each new group of names sharing the text
    // before the first "-"; at least two groups have several members.
    QMap<QString, int> groups;
    for (const QString& name : names)
        ++groups[name.section(QLatin1Char('-'), 0, 0)];
    EXPECT_GE(std::count_if(groups.begin(), groups.end(), [](int members) { return members >= 2; }), 2);
}

TEST(BundledModels, EveryModelOpensAsAStripWithItsHeaderBoxAndSilhouette)
{
    for (const QString& name : bundledNames()) {
        SCOPED_TRACE(name.toStdString());
        const ModelPictures model = openModel(name);
        ASSERT_TRUE(model.pic());
        EXPECT_EQ(model.version(), ModelPictures::strip);
        EXPECT_EQ(model.pic()->width(), kW);
        EXPECT_EQ(model.pic()->height(), 71 * kH);
        EXPECT_FALSE(model.isFlat());
        EXPECT_FALSE(model.isFixedSize());

        // The silhouette is pure black on pure white, and its extent is the box.
        const PicturePtr mask = model.getModelMask();
        ASSERT_TRUE(mask);
        for (int y = 1; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_TRUE(rgb(*mask, x, y) == 0 || rgb(*mask, x, y) == 0xFFFFFF) << x << "," << y;
        const Silhouette figure(*mask);
        EXPECT_EQ(QRect(model.getLeft(), model.getTop(), model.getWidth(), model.getHeight()), figure.bounds);
        // Standing on the deck: the lowest row of the figure is the one above the deck strip.
        EXPECT_EQ(model.getTop() + model.getHeight(), kFloorLine);
        EXPECT_GE(model.getTop(), 2);
        EXPECT_GT(model.getWidth() * model.getHeight(), 2000);

        // Light views are grey negatives, unlit (white) wherever the studio shows
        // neither the figure nor the deck.
        for (int position = 1; position <= 70; ++position) {
            const PicturePtr view = model.getPic(position);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const uint32_t px = rgb(*view, x, y);
                    ASSERT_EQ(px, (px & 0xFF) * 0x010101u) << "position " << position << " at " << x << "," << y;
                    if (y < kFloorLine && !figure.inside(x, y)) {
                        ASSERT_EQ(px, 0xFFFFFFu) << "position " << position << " at " << x << "," << y;
                    }
                }
        }
    }
}

TEST(BundledModels, AFrontLightLightsTheFrontAndABackLightTheRim)
{
    for (const QString& name : bundledNames()) {
        SCOPED_TRACE(name.toStdString());
        const ModelPictures model = openModel(name);
        ASSERT_TRUE(model.pic());
        const Silhouette figure(*model.getModelMask());
        const PicturePtr front = model.getPic(kFrontLight);
        const PicturePtr back = model.getPic(kBackLight);

        long frontSum = 0, backSum = 0;
        int interior = 0, interiorLitFront = 0, interiorLitBack = 0, outlineLitBack = 0;
        for (int y = 0; y < kFloorLine; ++y)
            for (int x = 0; x < kW; ++x) {
                if (!figure.inside(x, y))
                    continue;
                frontSum += litAt(*front, x, y);
                backSum += litAt(*back, x, y);
                if (figure.at(x, y) == 1)
                    outlineLitBack += litAt(*back, x, y) > 100;
                if (figure.at(x, y) >= 4) {
                    ++interior;
                    interiorLitFront += litAt(*front, x, y) > 60;
                    interiorLitBack += litAt(*back, x, y) > 60;
                }
            }
        ASSERT_GT(interior, 0);
        // The light from the house reaches most of what the house sees...
        EXPECT_GT(interiorLitFront, interior * 4 / 5);
        // ...the light from behind very little of it, but it catches the outline.
        EXPECT_LT(interiorLitBack, interior / 2);
        EXPECT_LT(backSum * 2, frontSum);
        EXPECT_GT(outlineLitBack, 10);
    }
}

TEST(BundledModels, TheDeckTakesEachLightsPoolAndTheFiguresShadow)
{
    const ModelPictures sphere = openModel(QStringLiteral("Sphere"));
    ASSERT_TRUE(sphere.pic());
    const int cx = sphere.getLeft() + sphere.getWidth() / 2;

    // From behind, the sphere throws its shadow downstage into the middle of the pool,
    // and the deck beyond the beam stays dark.
    const PicturePtr back = sphere.getPic(kBackLight);
    const int row = kFloorLine + 8;
    EXPECT_EQ(litAt(*back, cx, row), 0);
    EXPECT_GT(litAt(*back, cx - 60, row), 60);
    EXPECT_GT(litAt(*back, cx + 60, row), 60);
    EXPECT_EQ(litAt(*back, 5, row), 0);
    EXPECT_EQ(litAt(*back, kW - 6, row), 0);

    // The footlight at the centre throws its light up the front of the sphere, but
    // cannot reach its top, nor the deck it stands on.
    const PicturePtr foot = sphere.getPic(48);
    EXPECT_GT(litAt(*foot, cx, sphere.getTop() + sphere.getHeight() - 10), 150);
    EXPECT_EQ(litAt(*foot, cx, sphere.getTop() + 1), 0);
    for (int y = kFloorLine; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(litAt(*foot, x, y), 0) << x << "," << y;
}

TEST(BundledModels, MirrorPartnersGiveMirrorImagesOfASymmetricFigure)
{
    for (const QString& name : {QStringLiteral("Sphere"), QStringLiteral("Torsa")}) {
        SCOPED_TRACE(name.toStdString());
        const ModelPictures model = openModel(name);
        ASSERT_TRUE(model.pic());
        EXPECT_EQ(rgb(*model.getModelMask(), 150, model.getTop() + model.getHeight() / 2), 0u);
        for (int position = 1; position <= 70; ++position) {
            const PicturePtr view = model.getPic(position);
            const PicturePtr partner = Globals::flipPicture(*model.getPic(Globals::mirrorLight(position)));
            // Within one level: rounding may differ where the sums run in another order.
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    ASSERT_LE(std::abs(litAt(*view, x, y) - litAt(*partner, x, y)), 1)
                        << "position " << position << " at " << x << "," << y;
        }
    }
}

TEST(BuiltInPictures, NumberedPicturesHaveTheirSizesAndAreShared)
{
    const struct {
        int number, width, height;
    } table[] = {
        {168, 40, 40}, {169, 40, 40}, {170, 40, 40}, {171, 40, 40}, {172, 40, 40},
        {173, 40, 30}, {174, 40, 30}, {175, 40, 30}, {176, 300, 200}, {177, kW, 71 * kH},
        {178, 16, 16}, {179, 16, 16}, {193, 16, 16},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.number);
        const PicturePtr picture = resourcePicture(row.number);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), row.width);
        EXPECT_EQ(picture->height(), row.height);
        EXPECT_EQ(resourcePicture(row.number), picture);
    }
    for (int missing : {0, 167, 180, -1}) {
        EXPECT_EQ(resourcePicture(missing), nullptr) << missing;
        EXPECT_EQ(resourcePicture(missing), nullptr) << missing;
    }
}

TEST(BuiltInPictures, TheGoboIsAGreyLeafPatternDarkWhereLightPasses)
{
    const PicturePtr gobo = resourcePicture(176);
    ASSERT_TRUE(gobo);
    int dark = 0, light = 0, between = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const uint32_t px = rgb(*gobo, x, y);
            ASSERT_EQ(px, (px & 0xFF) * 0x010101u) << x << "," << y;
            const int grey = int(px & 0xFF);
            dark += grey < 64;
            light += grey > 192;
            between += grey >= 64 && grey <= 192;
        }
    // Both the open gaps and the leaves cover a good share of the beam, with soft edges.
    EXPECT_GT(dark, 300 * 200 / 4);
    EXPECT_GT(light, 300 * 200 / 4);
    EXPECT_GT(between, 300 * 200 / 50);
}

TEST(BuiltInPictures, TheFaceIsAModelWhoseFaceFitsTheTopLeftCorner)
{
    const PicturePtr face = resourcePicture(177);
    ASSERT_TRUE(face);
    ModelPictures model;
    ASSERT_TRUE(model.init(face->clone(), false));
    EXPECT_EQ(model.version(), ModelPictures::strip);
    EXPECT_GE(model.getLeft(), 0);
    EXPECT_GE(model.getTop(), 1);
    EXPECT_LE(model.getLeft() + model.getWidth(), 75);
    EXPECT_LE(model.getTop() + model.getHeight(), 100);
    // A head and shoulders: wide at the bottom of the corner, narrower at the head.
    const Silhouette bust(*model.getModelMask());
    EXPECT_EQ(bust.bounds, QRect(model.getLeft(), model.getTop(), model.getWidth(), model.getHeight()));
    EXPECT_GT(model.getHeight(), 80);
    auto widthAt = [&](int y) {
        int w = 0;
        for (int x = 0; x < kW; ++x)
            w += bust.inside(x, y);
        return w;
    };
    EXPECT_GT(widthAt(99), 60);
    EXPECT_LT(widthAt(model.getTop() + 20), 50);
    // Lit from the house, the face is lit; nothing outside the corner ever is.
    const PicturePtr front = model.getPic(kFrontLight);
    EXPECT_GT(litAt(*front, 37, model.getTop() + 30), 120);
    for (int position = 1; position <= 70; ++position) {
        const PicturePtr view = model.getPic(position);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (x >= 75 || y >= 100) {
                    ASSERT_EQ(litAt(*view, x, y), 0) << "position " << position << " at " << x << "," << y;
                }
    }
}

}
