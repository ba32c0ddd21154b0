#include "LayerFixture.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/TestInput.h"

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
