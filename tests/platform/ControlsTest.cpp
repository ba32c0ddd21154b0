#include "LayerFixture.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/TestInput.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QScreen>
#include "pixels/Graphics.h"
#include <QTimer>

namespace {

using ControlsTest = LayerTest;

TEST_F(ControlsTest, TextsKeepTheProgramsLineEndsAndShowThemAsLines)
{
    auto* w = new TestWindow(QStringLiteral("w"));
    auto* label = new StaticText(w, 20, 17, 295, 55, QStringLiteral("Proceed?"));
    label->setText(QStringLiteral("Discard\rSTAGE changes?"));
    EXPECT_EQ(label->text(), "Discard\rSTAGE changes?");
    EXPECT_EQ(label->QLabel::text(), "Discard\nSTAGE changes?");

    auto* caption = new EditField(w, 20, 313, 211, 40);
    int changes = 0;
    caption->onTextChange = [&] { ++changes; };
    caption->setText(QStringLiteral("one\rtwo")); // a change the program makes counts too
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(caption->toPlainText(), "one\ntwo");
    EXPECT_EQ(caption->text(), "one\rtwo");
}

TEST_F(ControlsTest, ButtonsAndCheckBoxesReportTheirAction)
{
    auto* w = new TestWindow(QStringLiteral("prefs"));
    auto* ok = new PushButton(w, 20, 266, 69, 20, QStringLiteral("OK"));
    int pressed = 0;
    ok->onAction = [&] { ++pressed; };
    testinput::click(*w, {30, 270});
    EXPECT_EQ(pressed, 1);
    auto* box = new CheckBox(w, 48, 57, 80, 20, QStringLiteral("Apollo"));
    int toggles = 0;
    box->onAction = [&] { ++toggles; };
    box->setValue(true);
    EXPECT_TRUE(box->value());
    EXPECT_EQ(toggles, 1);
}

TEST_F(ControlsTest, ControlsOnATabPageStandInWindowCoordinatesBeforeTheWindowShows)
{
    auto* w = new TestWindow(QStringLiteral("prefs"), 432, 306);
    auto* tabs = new TabPanel(w, 20, 21, 392, 232);
    QWidget* colors = tabs->addTab(QStringLiteral("Colors"));
    auto* box = new CheckBox(colors, 48, 57, 80, 20, QStringLiteral("Apollo"));
    EXPECT_EQ(box->left(), 48);
    EXPECT_EQ(box->top(), 57);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->value(), 0);
    w->show();
    EXPECT_EQ(box->left(), 48);
    EXPECT_EQ(box->top(), 57);
}

TEST_F(ControlsTest, ACanvasRepaintsExactlyThePartsAskedFor)
{
    // A canvas showing a picture that changes behind its back: a repaint of some parts
    // shows the change there and nowhere else, whether there are few parts or many.
    auto* w = new TestWindow(QStringLiteral("w"));
    auto* canvas = new Canvas(w, 10, 10, 120, 60);
    canvas->setOpaque(true);
    PicturePtr picture = Picture::create(120, 60, colors::white);
    canvas->setBackdrop(picture);
    int paints = 0;
    canvas->onPaint = [&](Graphics& g) {
        ++paints;
        g.foreColor = Color(0, 0, 255);
        g.drawLine(0, 59, 119, 0); // across everything
    };
    showAndActivate(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const auto shown = [&] {
        const QImage shot = w->screen()->grabWindow(w->winId()).toImage();
        const QPoint at = w->content()->mapTo(w, QPoint(10, 10)) * shot.devicePixelRatio();
        return shot.copy(QRect(at, QSize(120, 60) * shot.devicePixelRatio())).scaled(120, 60);
    };
    const QImage before = shown();
    for (int count : {2, 6}) {
        SCOPED_TRACE(count);
        picture->fill(Color(count * 20, 0, 0));
        QRegion parts;
        for (int k = 0; k < count; ++k)
            parts += QRect(k * 20, k % 2 * 30, 10, 20);
        paints = 0;
        canvas->refreshNow(parts);
        EXPECT_GE(paints, 1);
        const QImage after = shown();
        QImage expected(picture->image().convertToFormat(after.format()));
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) {
                // The line where it crosses a part, the new picture elsewhere in the parts,
                // and outside them what was shown before.
                const bool in = parts.contains(QPoint(x, y));
                const uint32_t line = before.pixel(x, y) & 0xFFFFFFu;
                const uint32_t want = !in ? line : line == 0x0000FFu ? 0x0000FFu : (expected.pixel(x, y) & 0xFFFFFFu);
                ASSERT_EQ(after.pixel(x, y) & 0xFFFFFFu, want) << x << "," << y;
            }
    }
}

TEST_F(ControlsTest, ARectangleIsFilledAndFramedAndHoldsControls)
{
    auto* w = new TestWindow(QStringLiteral("stage"), 60, 60);
    auto* rect = new Rectangle(w, 5, 5, 50, 40);
    rect->fillColor = Color(0x26, 0x26, 0x26);
    rect->borderColor = Color(255, 255, 0);
    auto* inside = new ProgressBar(rect, 10, 10, 40, 12);
    inside->setValue(50);
    EXPECT_EQ(inside->left(), 10);
    EXPECT_EQ(inside->geometry().topLeft(), QPoint(5, 5));
    inside->hide();
    auto pic = Picture::create(60, 60, colors::black);
    w->drawInto(*pic, 0, 0);
    EXPECT_EQ(pic->pixel(5, 5), Color(255, 255, 0));
    EXPECT_EQ(pic->pixel(54, 44), Color(255, 255, 0));
    EXPECT_EQ(pic->pixel(30, 20), Color(0x26, 0x26, 0x26));
}

TEST_F(ControlsTest, ControlArraysNumberTheirElementsAndDeleteRemovedOnesLater)
{
    auto* w = new TestWindow(QStringLiteral("stage"));
    ControlArray<Canvas> models;
    auto* tmpl = new Canvas(w, 330, 110, 32, 32);
    tmpl->hide();
    models.set(0, tmpl);
    EXPECT_EQ(models.add(new Canvas(w, 0, 0, 10, 10)), 1);
    EXPECT_EQ(models.add(new Canvas(w, 0, 0, 10, 10)), 2);
    EXPECT_EQ(models.at(2)->index(), 2);
    // A member removed during its own event is deleted afterwards, not at once.
    QPointer<Canvas> second = models.at(2);
    second->onMouseDown = [&](int, int) {
        models.remove(2);
        return false;
    };
    testinput::click(*w, {5, 5});
    EXPECT_TRUE(second); // still alive right after its event
    EXPECT_EQ(models.at(2), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
    EXPECT_EQ(models.add(new Canvas(w, 0, 0, 10, 10)), 2); // one above the highest
    EXPECT_EQ(models.count(), 3);
    EXPECT_EQ(models.elements().front(), tmpl);
}

TEST_F(ControlsTest, AModalWindowReturnsWhenItIsHidden)
{
    auto* question = new TestWindow(QStringLiteral("Untitled"), 341, 129);
    QTimer::singleShot(0, question, [question] { question->hide(); });
    question->showModal();
    EXPECT_FALSE(question->isVisible());
    EXPECT_EQ(question->windowModality(), Qt::NonModal);
}

} // namespace

namespace {

// The insertion a paste reaches by every route, the X11 selection's middle button
// included (which no key filter sees).
class PastedField : public EditField {
public:
    using EditField::EditField;
    using EditField::canInsertFromMimeData;
    using EditField::insertFromMimeData;
};

TEST_F(ControlsTest, ATextFieldInsertsOnlyTextAndTakesDataWithoutAnyFormat)
{
    auto* w = new TestWindow(QStringLiteral("w"));
    auto* field = new PastedField(w, 20, 313, 211, 40);
    field->setText(QStringLiteral("kept"));
    field->selectAll();
    QMimeData none;
    QMimeData picture;
    picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
    for (const QMimeData* data : {&none, &picture}) {
        EXPECT_FALSE(field->canInsertFromMimeData(data));
        field->insertFromMimeData(data);
        EXPECT_EQ(field->text(), QStringLiteral("kept"));
    }
    QMimeData text;
    text.setHtml(QStringLiteral("<b>bold</b>"));
    text.setText(QStringLiteral("one\ntwo"));
    field->insertFromMimeData(&text);
    EXPECT_EQ(field->text(), QStringLiteral("one\rtwo")); // the plain text, over the selection
}

// The clipboard's data for a paste: none at all (as a clipboard that nobody owns gives),
// a picture only, an empty text, or a text.
QMimeData* clipboardData(const QString& kind)
{
    auto* data = new QMimeData;
    if (kind == QLatin1String("picture"))
        data->setImageData(QImage(4, 4, QImage::Format_RGB32));
    else if (kind == QLatin1String("empty text"))
        data->setText(QString());
    else if (kind == QLatin1String("text"))
        data->setText(QStringLiteral("new"));
    return data;
}

// Paste from the field's context menu, as a user chooses it there.
void pasteFromContextMenu(EditField& field)
{
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_TRUE(paste);
    paste->trigger(); // does nothing when the menu shows it off
}

// Data dragged over the field and dropped at its end; whether the field took the drag.
bool dropAtEnd(EditField& field, const QMimeData& data)
{
    const QPoint at(field.viewport()->width() - 2, field.viewport()->height() - 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &drop);
    return drop.isAccepted();
}

TEST_F(ControlsTest, APasteFromTheContextMenuOrADropTakesOnlyText)
{
    auto* w = new TestWindow(QStringLiteral("w"));
    auto* field = new EditField(w, 20, 313, 211, 40);
    for (const char* kind : {"none", "picture", "empty text", "text"}) {
        SCOPED_TRACE(kind);
        const bool text = QLatin1String(kind) == QLatin1String("text");
        field->setText(QStringLiteral("kept"));
        field->selectAll();
        QGuiApplication::clipboard()->setMimeData(clipboardData(QLatin1String(kind)));
        pasteFromContextMenu(*field);
        // A text replaces the selection; anything else leaves the field as it was.
        EXPECT_EQ(field->text(), text ? QStringLiteral("new") : QStringLiteral("kept"));

        field->setText(QStringLiteral("kept"));
        const std::unique_ptr<QMimeData> dragged(clipboardData(QLatin1String(kind)));
        EXPECT_EQ(dropAtEnd(*field, *dragged), text);
        EXPECT_EQ(field->text(), text ? QStringLiteral("keptnew") : QStringLiteral("kept"));
    }
}

} // namespace
