#pragma once
// What a paste into a text field must take without harm: a clipboard with nothing on
// it (data without any format, as a fresh login gives), one holding only a picture,
// and one holding a text far longer than any note.
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <vector>

struct PastedClipboard {
    const char* name;
    QString text; // what the clipboard holds as text; empty when it holds none

    // Puts this on the system's clipboard.
    void put() const
    {
        auto* data = new QMimeData;
        if (!text.isEmpty()) {
            data->setText(text);
        } else if (QLatin1String(name) == QLatin1String("picture")) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::red);
            data->setImageData(image);
        }
        QGuiApplication::clipboard()->setMimeData(data);
    }
};

inline QString veryLongText()
{
    QString text;
    for (int i = 0; text.size() < 200000; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    return text;
}

inline std::vector<PastedClipboard> pastedClipboards()
{
    return {{"empty", QString()}, {"picture", QString()}, {"long text", veryLongText()}};
}

// Everything in the field selected, then Ctrl+V, as the user pastes over it.
inline void pasteOver(QWidget* field)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
}
