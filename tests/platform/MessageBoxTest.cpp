// The message box a person sees: over the window whose action brought it up, and wide
// and high enough for its whole text and for its title in the frame the window manager
// draws around it.
#include "LayerFixture.h"
#include "RealMessageBoxes.h"

#include <QLabel>

namespace {

class MessageBoxTest : public LayerTest {
protected:
    // Shows `text` in the real message box and returns what the box stood over, after
    // checking that it shows the text and the title whole.
    QWidget* shownOver(const QString& text)
    {
        QWidget* over = nullptr;
        NextMessageBox next([&](QMessageBox& box) {
            over = box.parentWidget() ? box.parentWidget()->window() : nullptr;
            if (over) {
                EXPECT_TRUE(over->geometry().contains(box.geometry().center()))
                    << ::testing::PrintToString(box.geometry()) << " stands beside "
                    << ::testing::PrintToString(over->geometry());
            }
            expectWhole(box, text);
        });
        showingMessageBoxes([&] { QtServices().messageBox(text); });
        EXPECT_EQ(next.seen, 1);
        return over;
    }

    static void expectWhole(const QMessageBox& box, const QString& text)
    {
        // The text, broken at CR and wrapped at the label's width, fits in the label.
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        QString lines = text;
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QSize needed =
            label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, lines).size();
        EXPECT_LE(needed.width(), label->width()) << text.toStdString();
        EXPECT_LE(needed.height(), label->height()) << text.toStdString();
        EXPECT_TRUE(box.rect().contains(label->geometry())) << text.toStdString();
        // Window managers draw the title in a bold face of about the program's size, in a
        // bar with an icon and buttons at its sides: room for the title and four buttons
        // at least a line high on each side, as title bars centre the title.
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        const QFontMetrics title(titleFont);
        EXPECT_GE(box.width(), title.horizontalAdvance(box.windowTitle()) + 2 * 4 * title.height())
            << text.toStdString() << ": " << box.width() << " wide for the title " << box.windowTitle().toStdString();
    }
};

TEST_F(MessageBoxTest, AMessageOpensOverTheFrontWindow)
{
    auto* stage = new TestWindow(QStringLiteral("Stage"), 300, 200);
    auto* show = new TestWindow(QStringLiteral("Slide Show"), 300, 200);
    stage->setPosition(10, 40);
    show->setPosition(450, 300);
    EXPECT_EQ(shownOver(QStringLiteral("No window shown.")), nullptr);
    showAndActivate(stage);
    showAndActivate(show);
    EXPECT_EQ(shownOver(QStringLiteral("Last scene.")), show);
    showAndActivate(stage);
    EXPECT_EQ(shownOver(QStringLiteral("Turning off work lights.")), stage);
    show->hide();
    showAndActivate(stage);
    EXPECT_EQ(shownOver(QStringLiteral("Last scene.")), stage);
    // A box over a window on the task bar would be out of sight too.
    stage->showMinimized();
    EXPECT_EQ(shownOver(QStringLiteral("Last scene.")), nullptr);
}

TEST_F(MessageBoxTest, TheTextAndTitleShowWholeWhateverTheirLength)
{
    const QString before = QApplication::applicationDisplayName();
    const QString longLine = QStringLiteral("A long line of words to be wrapped in the box. ").repeated(8);
    const struct {
        const char* title;
        QString text;
    } cases[] = {
        {"Tarvex 3", QStringLiteral("Last scene.")},
        {"Tarvex 3", QStringLiteral("OK")},
        {"Tarvex 3", QStringLiteral("Cannot open show.tvx\rThe file is damaged.\r\nNothing was read.")},
        {"Tarvex 3", longLine},
        {"A program of a much longer name than usual", QStringLiteral("Last scene.")},
    };
    auto* stage = new TestWindow(QStringLiteral("Stage"), 300, 200);
    showAndActivate(stage);
    for (const auto& c : cases) {
        QApplication::setApplicationDisplayName(QLatin1String(c.title));
        shownOver(c.text);
    }
    QApplication::setApplicationDisplayName(before);
}

TEST_F(MessageBoxTest, AMessageWhoseWindowGoesMeanwhileGoesWithIt)
{
    auto* show = new TestWindow(QStringLiteral("Slide Show"), 300, 200);
    showAndActivate(show);
    QPointer<QMessageBox> shown;
    NextMessageBox next([&](QMessageBox& box) {
        shown = &box;
        delete show;
    });
    showingMessageBoxes([] { QtServices().messageBox(QStringLiteral("Last scene.")); });
    EXPECT_EQ(next.seen, 1);
    EXPECT_TRUE(shown.isNull());
}

} // namespace
