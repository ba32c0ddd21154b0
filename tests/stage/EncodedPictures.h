#pragma once
// The pictures a record's save put in its batch, written into a folder as files, as a
// show's save writes them; false when a file could not be written.
#include "pixels/ImageFiles.h"

#include <QDir>
#include <QFile>

inline bool writeEncodedPictures(const imagefiles::JpegBatch& batch, const QString& folder)
{
    for (const imagefiles::JpegBatch::Encoded& e : batch.encodeAll()) {
        QFile file(QDir(folder).filePath(e.name));
        if (!file.open(QIODevice::WriteOnly) || file.write(e.bytes) != e.bytes.size())
            return false;
    }
    return true;
}
