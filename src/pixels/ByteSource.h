#pragma once
#include "pixels/Folders.h"

#include <QByteArray>
#include <QByteArrayView>
#include <deque>
#include <optional>

// The bytes of a file, asked for part by part by a reader of its structure: a file of
// which only a few parts are read need not be held whole.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The file's size.
    virtual qint64 size() const = 0;
    // The `length` bytes at `offset`, kept while the source lives; nothing when they do
    // not all lie within the size, or cannot be read whole.
    virtual std::optional<QByteArrayView> at(qint64 offset, qint64 length) = 0;

protected:
    bool within(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }
};

// Bytes already in memory.
class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(QByteArrayView bytes) : bytes_(bytes) {}
    qint64 size() const override { return bytes_.size(); }
    std::optional<QByteArrayView> at(qint64 offset, qint64 length) override
    {
        if (!within(offset, length))
            return std::nullopt;
        return bytes_.sliced(qsizetype(offset), qsizetype(length));
    }

private:
    QByteArrayView bytes_;
};

// The parts of an open regular file, read where they lie as they are asked for, within
// the size it had when it was opened: a part that the file no longer holds whole (cut
// short since) is nothing.
class FileBytes final : public ByteSource {
public:
    explicit FileBytes(const folders::RegularFile& file) : file_(file) {}
    qint64 size() const override { return file_.size(); }
    std::optional<QByteArrayView> at(qint64 offset, qint64 length) override
    {
        if (!within(offset, length))
            return std::nullopt;
        QByteArray part(qsizetype(length), Qt::Uninitialized);
        if (file_.readAt(offset, part.data(), part.size()) != part.size())
            return std::nullopt;
        return QByteArrayView(read_.emplace_back(std::move(part)));
    }

private:
    const folders::RegularFile& file_;
    std::deque<QByteArray> read_;
};
