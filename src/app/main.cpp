#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex 3"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvex 3"));
    QApplication::setQuitOnLastWindowClosed(true);

    QLabel window(QStringLiteral("Tarvex 3"));
    window.setWindowTitle(QStringLiteral("Tarvex 3"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(640, 400);
    window.show();
    return QApplication::exec();
}
