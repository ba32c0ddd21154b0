#include "LayerFixture.h"
#include "PictureFiles.h"
#include "platform/Canvas.h"
#include "platform/DragDrop.h"
#include "platform/QtServices.h"
#include "platform/TestInput.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

namespace {

// A canvas that starts a drag of a 20 x 20 rectangle centred on the press point, as
// the palettes and the light box do, and records what reaches it.
class DragSource : public Canvas {
public:
    DragSource(QWidget* parent, int l, int t, int w, int h) : Canvas(parent, l, t, w, h) {}
    QString text = QStringLiteral("TVXDrag$light");
    bool takesPress = true;
    bool takesReleaseAfter = true;
    std::vector<QString> log;

    bool MouseDown(int x, int y) override
    {
        log.push_back(QStringLiteral("down %1,%2").arg(x).arg(y));
        DragItem item(this, left() + x - 10, top() + y - 10, 20, 20);
        item.setText(text);
        item.drag();
        return takesPress;
    }
    void MouseUp(int x, int y) override { log.push_back(QStringLiteral("up %1,%2").arg(x).arg(y)); }
    bool takesReleaseAfterDrag() override { return takesReleaseAfter; }
};

// A canvas that takes drops of the kinds it registered and keeps what it got.
class DropTarget : public Canvas {
public:
    DropTarget(QWidget* parent, int l, int t, int w, int h) : Canvas(parent, l, t, w, h) {}
    std::vector<DragItem> drops;
    void DropObject(DragItem& item) override { drops.push_back(item); }
};

class DragDropTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        w = new TestWindow(QStringLiteral("studio"), 400, 300);
        source = new DragSource(w, 10, 10, 60, 60);
        textTarget = new DropTarget(w, 100, 10, 80, 80);
        textTarget->acceptTextDrop();
        pictureTarget = new DropTarget(w, 200, 10, 80, 80);
        pictureTarget->acceptPictureDrop();
        deaf = new DropTarget(w, 300, 10, 80, 80);
    }
    TestWindow* w = nullptr;
    DragSource* source = nullptr;
    DropTarget* textTarget = nullptr;
    DropTarget* pictureTarget = nullptr;
    DropTarget* deaf = nullptr;
    const int far = QApplication::startDragDistance() + 5;
};

TEST_F(DragDropTest, ADragFromOneControlDropsOnAnotherThroughItsDropHandler)
{
    scripted->dropTargets.push_back({textTarget, QPoint(150, 40)});
    testinput::press(*w, {30, 30});
    EXPECT_TRUE(scripted->drags.empty()); // nothing starts before the pointer moves
    testinput::move(*w, {30 + far, 30});
    ASSERT_EQ(scripted->drags.size(), 1u);
    ASSERT_EQ(textTarget->drops.size(), 1u);
    const DragItem& got = textTarget->drops.front();
    EXPECT_EQ(got.text(), "TVXDrag$light");
    EXPECT_EQ(got.rect(), QRect(20, 20, 20, 20));
    EXPECT_EQ(got.hotspot(), QPoint(10, 10));
    // The rectangle's corner where it was dropped: the pointer less the hotspot.
    EXPECT_EQ(got.dropLeft(), 140);
    EXPECT_EQ(got.dropTop(), 30);
    EXPECT_EQ(got.source(), source);
    EXPECT_EQ(got.sourceWindow(), w);
    EXPECT_TRUE(got.fromThisProgram());
    EXPECT_EQ(w->mouseX(), 150); // the pointer stands at the drop point
    EXPECT_EQ(w->mouseY(), 40);

    // The drag took the release; the source, asked again, takes it where the pointer is.
    EXPECT_EQ(source->log, (std::vector<QString>{"down 20,20", "up 140,30"}));
    testinput::release(*w, {150, 40});
    EXPECT_EQ(source->log.size(), 2u); // the real release comes to nobody
}

TEST_F(DragDropTest, OnlyRegisteredKindsAreDropped)
{
    scripted->dropTargets.push_back({pictureTarget, QPoint(220, 40)});
    scripted->dropTargets.push_back({deaf, QPoint(320, 40)});
    testinput::press(*w, {30, 30});
    testinput::move(*w, {30 + far, 30});
    testinput::release(*w, {30 + far, 30});
    testinput::press(*w, {30, 30});
    testinput::move(*w, {30 + far, 30});
    testinput::release(*w, {30 + far, 30});
    EXPECT_EQ(scripted->dropsTaken, (std::vector<bool>{false, false}));
    EXPECT_TRUE(pictureTarget->drops.empty());
    EXPECT_TRUE(deaf->drops.empty());

    // A drag carrying a picture as well reaches the picture target.
    source->onMouseDown = nullptr;
    DragItem item(source, 0, 0, 20, 20);
    item.setText(QStringLiteral("TVXlab2"));
    item.setPicture(Picture::create(3, 3, Color(9, 9, 9)));
    scripted->dropTargets.push_back({pictureTarget, QPoint(220, 40)});
    item.drag(); // outside a press: starts at once
    ASSERT_EQ(pictureTarget->drops.size(), 1u);
    EXPECT_EQ(pictureTarget->drops.front().picture()->pixel(1, 1), Color(9, 9, 9));
    EXPECT_EQ(pictureTarget->drops.front().text(), "TVXlab2");
}

TEST_F(DragDropTest, AClickIsNotADrag)
{
    scripted->dropTargets.push_back({textTarget, QPoint(150, 40)});
    testinput::press(*w, {30, 30});
    testinput::move(*w, {31, 31}); // a tremble below the drag distance
    testinput::release(*w, {31, 31});
    EXPECT_TRUE(scripted->drags.empty());
    EXPECT_TRUE(textTarget->drops.empty());
    EXPECT_EQ(source->log, (std::vector<QString>{"down 20,20", "up 21,21"}));
    // The drag registered by that press is forgotten: moving later starts nothing.
    testinput::move(*w, {30 + far, 30});
    EXPECT_TRUE(scripted->drags.empty());
}

TEST_F(DragDropTest, APressThatKeepsNoReleaseStillStartsItsDrag)
{
    // A palette starts a drag and leaves the press to its list; a light dragged off its
    // place no longer takes the release afterwards.
    source->takesPress = false;
    scripted->dropTargets.push_back({textTarget, QPoint(150, 40)});
    testinput::press(*w, {30, 30});
    testinput::move(*w, {30 + far, 30});
    testinput::release(*w, {30 + far, 30});
    EXPECT_EQ(textTarget->drops.size(), 1u);
    EXPECT_EQ(source->log, (std::vector<QString>{"down 20,20"}));

    source->takesPress = true;
    source->takesReleaseAfter = false;
    source->log.clear();
    scripted->dropTargets.push_back({textTarget, QPoint(150, 40)});
    testinput::press(*w, {30, 30});
    testinput::move(*w, {30 + far, 30});
    testinput::release(*w, {30 + far, 30});
    EXPECT_EQ(textTarget->drops.size(), 2u);
    EXPECT_EQ(source->log, (std::vector<QString>{"down 20,20"}));
}

TEST_F(DragDropTest, DragsCrossWindowsWithTheDropPositionInTheTargetsWindow)
{
    auto* other = new TestWindow(QStringLiteral("stage"), 400, 300);
    other->setPosition(500, 100);
    w->setPosition(0, 100);
    auto* StageCanvas = new DropTarget(other, 38, 39, 300, 200);
    StageCanvas->acceptTextDrop();
    scripted->dropTargets.push_back({StageCanvas, QPoint(100, 80)});
    testinput::press(*w, {30, 30});
    testinput::move(*w, {30 + far, 30});
    ASSERT_EQ(StageCanvas->drops.size(), 1u);
    EXPECT_EQ(StageCanvas->drops.front().dropLeft(), 90);
    EXPECT_EQ(StageCanvas->drops.front().dropTop(), 70);
    EXPECT_EQ(StageCanvas->drops.front().sourceWindow(), w);
    EXPECT_EQ(other->mouseX(), 100);
    // The source's release comes in its own coordinates.
    EXPECT_EQ(source->log.back(), QStringLiteral("up %1,%2").arg(500 + 100 - 10).arg(80 - 10));
}

TEST_F(DragDropTest, ADragFromADragHandlerStartsAtOnceAndEndsTheGesture)
{
    // As the studio picture and the magnifier drag themselves out.
    auto* picture = new Canvas(w, 10, 100, 60, 40);
    std::vector<QString> log;
    picture->onMouseDown = [](int, int) { return true; };
    picture->onMouseDrag = [&](int x, int y) {
        log.push_back(QStringLiteral("drag %1,%2").arg(x).arg(y));
        DragItem item(picture, picture->left(), picture->top(), picture->width(), picture->height());
        item.setText(QStringLiteral("TVXlab2"));
        item.drag();
        log.push_back(QStringLiteral("drag returned"));
    };
    picture->onMouseUp = [&](int x, int y) { log.push_back(QStringLiteral("up %1,%2").arg(x).arg(y)); };
    scripted->dropTargets.push_back({textTarget, QPoint(150, 40)});
    testinput::press(*w, {20, 110});
    testinput::move(*w, {21, 111}); // no drag distance for these
    ASSERT_EQ(textTarget->drops.size(), 1u);
    EXPECT_EQ(textTarget->drops.front().hotspot(), QPoint(11, 11));
    EXPECT_EQ(textTarget->drops.front().dropLeft(), 139);
    testinput::move(*w, {40, 120});
    testinput::release(*w, {40, 120});
    // The release comes after the handler, at the drop point; no second drag follows.
    EXPECT_EQ(log, (std::vector<QString>{"drag 11,11", "drag returned", "up 140,-60"}));
    EXPECT_EQ(scripted->drags.size(), 1u);
}

TEST_F(DragDropTest, DropsFromOtherProgramsCarryWhatTheirDataHolds)
{
    QMimeData mime;
    mime.setText(QStringLiteral("hello"));
    mime.setImageData(QImage(4, 2, QImage::Format_RGB32));
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/backdrop.JPG")), QUrl(QStringLiteral("http://x.org/a.jpg"))});
    const DragItem item = DragItem::fromMime(mime);
    EXPECT_FALSE(item.fromThisProgram());
    EXPECT_EQ(item.source(), nullptr);
    EXPECT_EQ(item.text(), "hello");
    ASSERT_TRUE(item.hasPicture());
    EXPECT_EQ(item.picture()->width(), 4);
    EXPECT_EQ(item.files(), QStringList{"/tmp/backdrop.JPG"});
    EXPECT_EQ(item.hotspot(), QPoint(0, 0));

    // File drops of registered types only.
    auto* stage = new DropTarget(w, 10, 100, 50, 50);
    stage->acceptFileDrop({QStringLiteral("image/jpeg"), QStringLiteral("image/tiff")});
    EXPECT_TRUE(stage->acceptsMime(mime));
    EXPECT_TRUE(stage->acceptsDrop(item));
    QMimeData text;
    text.setText(QStringLiteral("x"));
    text.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/show.tvx"))});
    EXPECT_FALSE(stage->acceptsMime(text));
    EXPECT_FALSE(stage->acceptsDrop(DragItem::fromMime(text)));

    // A drag of this program is known by its identity while it runs, and only then.
    DragItem mine(source, 0, 0, 20, 20);
    mine.setText(QStringLiteral("mine"));
    std::unique_ptr<QMimeData> ours(mine.toMime());
    EXPECT_FALSE(DragItem::fromMime(*ours).fromThisProgram());
}

TEST_F(DragDropTest, PicturesFromOtherProgramsWithTransparencyAreDrawnOverWhite)
{
    // Transparent where the corner is, colour under it; opaque elsewhere.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(20, 40, 60, 255));
    image.setPixel(0, 0, qRgba(200, 0, 0, 0));
    const auto expectOverWhite = [](const PicturePtr& picture) {
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixel(0, 0), Color(255, 255, 255));
        EXPECT_EQ(picture->pixel(2, 1), Color(20, 40, 60));
    };
    QMimeData dropped;
    dropped.setImageData(image);
    expectOverWhite(DragItem::fromMime(dropped).picture());

    auto* copied = new QMimeData;
    copied->setImageData(image);
    QApplication::clipboard()->setMimeData(copied);
    expectOverWhite(QtServices().clipboardPicture());
    QApplication::clipboard()->clear();

    // A grey TIFF's own bytes with an alpha channel, its corner's grey under alpha 0.
    QImage grey(3, 2, QImage::Format_ARGB32);
    grey.fill(qRgba(90, 90, 90, 255));
    grey.setPixel(0, 0, qRgba(54, 54, 54, 0));
    const QByteArray tiff = picturefiles::writtenByImageMagick(
        grey, "TIFF", [](Magick::Image& i) { i.type(Magick::GrayscaleMatteType); });
    const auto expectGreyOverWhite = [](const PicturePtr& picture) {
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixel(0, 0), Color(255, 255, 255));
        EXPECT_EQ(picture->pixel(2, 1), Color(90, 90, 90));
    };
    QMimeData droppedTiff;
    droppedTiff.setData(QStringLiteral("image/tiff"), tiff);
    expectGreyOverWhite(DragItem::fromMime(droppedTiff).picture());
    auto* copiedTiff = new QMimeData;
    copiedTiff->setData(QStringLiteral("image/tiff"), tiff);
    QApplication::clipboard()->setMimeData(copiedTiff);
    expectGreyOverWhite(QtServices().clipboardPicture());
    QApplication::clipboard()->clear();
}

TEST_F(DragDropTest, DataHoldingAPictureFileTheProgramRefusesIsRefusedWhateverDecodedPictureComesWithIt)
{
    // Other programs offer a picture file's own bytes together with the picture decoded
    // (an X11 clipboard offers both): Qt's decoding of a damaged file fills the damage
    // with grey, so the file's refusal stands for the data as a whole.
    using namespace picturefiles;
    const QImage decoded = plain(40, 30, qRgb(200, 0, 0));
    const QByteArray jpeg = encode(photo(64, 48), Type::jpeg), png = encode(photo(64, 48), Type::png),
                     tiff = encode(photo(64, 48), Type::tiff);
    struct Case {
        const char* name;
        const char* type;
        QByteArray bytes;
    };
    const Case refused[] = {
        {"a JPEG cut short", "image/jpeg", jpeg.left(jpeg.size() / 2)},
        {"a PNG cut short", "image/png", png.left(png.size() / 2)},
        {"a TIFF cut short", "image/tiff", tiff.left(tiff.size() / 2)},
        {"a JPEG claiming more than it holds", "image/jpeg", claimLarger(jpeg, Type::jpeg, 100)},
        {"a PNG beyond the largest picture", "image/png", claimLarger(encode(photo(257, 257), Type::png), Type::png, 255)},
    };
    const auto carrying = [&](const char* type, const QByteArray& bytes) {
        auto* mime = new QMimeData;
        mime->setData(QLatin1String(type), bytes);
        mime->setImageData(decoded);
        return mime;
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMimeData> dropped(carrying(c.type, c.bytes));
        ASSERT_TRUE(dropped->hasImage());
        EXPECT_FALSE(DragItem::fromMime(*dropped).hasPicture());
        QApplication::clipboard()->setMimeData(carrying(c.type, c.bytes));
        EXPECT_FALSE(QtServices().clipboardPicture());
        QApplication::clipboard()->clear();
    }
    // The whole file is the picture, whatever picture comes with it.
    const std::unique_ptr<QMimeData> whole(carrying("image/jpeg", jpeg));
    const DragItem item = DragItem::fromMime(*whole);
    ASSERT_TRUE(item.hasPicture());
    EXPECT_EQ(item.picture()->bounds(), QRect(0, 0, 64, 48));
}

TEST_F(DragDropTest, PhotosFromOtherProgramsStandAsTheyWereTaken)
{
    // A photo's own file, stored on its side with a note to turn it a quarter clockwise:
    // dropped or pasted, it stands upright.
    const QByteArray photo = picturefiles::withOrientation(
        picturefiles::encode(picturefiles::plain(30, 20, qRgb(40, 90, 200)), picturefiles::Type::jpeg), 6);
    QMimeData dropped;
    dropped.setData(QStringLiteral("image/jpeg"), photo);
    const DragItem item = DragItem::fromMime(dropped);
    ASSERT_TRUE(item.hasPicture());
    EXPECT_EQ(item.picture()->bounds(), QRect(0, 0, 20, 30));

    auto* copied = new QMimeData;
    copied->setData(QStringLiteral("image/jpeg"), photo);
    QApplication::clipboard()->setMimeData(copied);
    const PicturePtr pasted = QtServices().clipboardPicture();
    QApplication::clipboard()->clear();
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->bounds(), QRect(0, 0, 20, 30));
}

} // namespace
