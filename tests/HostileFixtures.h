#pragma once
// The hostile fixtures of one format (tests/<layer>/fixtures/<format>, every file a
// damaged input), and texts cut short at every line, for the readers' tests.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace hostile {

struct Fixture {
    QString name;
    QByteArray bytes;
};

inline QString folder(const char* layerAndFormat)
{
    return QStringLiteral(TVX_TEST_SOURCE_DIR "/")
        + QString::fromLatin1(layerAndFormat).replace(QLatin1String("/"), QLatin1String("/fixtures/"));
}

// The files of tests/<layer>/fixtures/<format>, given as "<layer>/<format>"; never empty,
// so a moved folder fails the test instead of passing it.
inline std::vector<Fixture> fixtures(const char* layerAndFormat)
{
    std::vector<Fixture> out;
    const QDir dir(folder(layerAndFormat));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out.push_back({name, file.readAll()});
    }
    // A folder that is missing or empty would let every test over it pass unread.
    if (out.empty())
        ADD_FAILURE() << "no hostile fixtures in " << dir.path().toStdString();
    return out;
}

// Fails for every name that no fixture has: a check tied to a fixture by its name must
// not pass because the fixture went missing.
inline void expectNamed(const std::vector<Fixture>& all, const QStringList& names)
{
    for (const QString& name : names)
        if (std::none_of(all.begin(), all.end(), [&](const Fixture& f) { return f.name == name; }))
            ADD_FAILURE() << "no hostile fixture named " << name.toStdString();
}

// The bytes of the fixture of that name in tests/<layer>/fixtures/<format>; a missing
// one fails the test instead of letting it pass unread.
inline QByteArray fixture(const char* layerAndFormat, const char* name)
{
    QFile file(QDir(folder(layerAndFormat)).filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no hostile fixture " << file.fileName().toStdString();
        return QByteArray();
    }
    return file.readAll();
}

// The text cut after each of its line ends (CR, LF or CRLF) and just before it, never
// whole: the cuts at its last line end are left out.
inline std::vector<QByteArray> truncations(const QByteArray& text)
{
    std::vector<QByteArray> out;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            out.push_back(text.left(i + 1));
            if (i > 0)
                out.push_back(text.left(i));
        }
    }
    return out;
}

}
