#pragma once
#include "pixels/Folders.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <optional>

// The bytes of a file, asked for part by part by a reader of its structure: a file of
// which only a few parts are read need not be held whole, and the source keeps no part
// it has read: what a reader keeps, it keeps in room of its own.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The file's size.
    virtual qint64 size() const = 0;
    // Reads up to `length` bytes at `offset` into `to`: how many came (fewer where the
    // bytes end before them), -1 when they cannot be read.
    virtual qsizetype read(qint64 offset, char* to, qsizetype length) = 0;
    // The `length` bytes at `offset`, read into `room` (which holds them while they are
    // used, until it is given to another part); nothing when they do not all lie within
    // the size or cannot all be read.
    virtual std::optional<QByteArrayView> at(qint64 offset, qint64 length, QByteArray& room)
    {
        if (!within(offset, length))
            return std::nullopt;
        room.resize(qsizetype(length));
        if (read(offset, room.data(), room.size()) != room.size())
            return std::nullopt;
        return QByteArrayView(room);
    }
    // Whether the bytes are still what they were when the source was made, which only a
    // file's may not be.
    virtual bool unchanged() { return true; }
    // Whether the `length` bytes at `offset` all lie within the size.
    bool within(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }
};

// Bytes already in memory, whose parts are handed out where they lie.
class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(QByteArrayView bytes) : bytes_(bytes) {}
    qint64 size() const override { return bytes_.size(); }
    qsizetype read(qint64 offset, char* to, qsizetype length) override
    {
        if (offset < 0 || length < 0)
            return -1;
        // Nothing lies at or past the end: no pointer is made there.
        if (offset >= size())
            return 0;
        const qsizetype count = qsizetype(std::min<qint64>(length, size() - offset));
        std::copy_n(bytes_.data() + offset, count, to);
        return count;
    }
    std::optional<QByteArrayView> at(qint64 offset, qint64 length, QByteArray&) override
    {
        if (!within(offset, length))
            return std::nullopt;
        return bytes_.sliced(qsizetype(offset), qsizetype(length));
    }

private:
    QByteArrayView bytes_;
};

// The parts of an open regular file, read where they lie as they are asked for (see
// RegularFile::readAt: never past the size it had when it was opened, nor once it has
// changed).
class FileBytes final : public ByteSource {
public:
    explicit FileBytes(const folders::RegularFile& file) : file_(file) {}
    qint64 size() const override { return file_.size(); }
    qsizetype read(qint64 offset, char* to, qsizetype length) override { return file_.readAt(offset, to, length); }
    bool unchanged() override { return file_.unchanged(); }

private:
    const folders::RegularFile& file_;
};

// Another source's bytes, of which all reads together may come to no more than an
// allowance: a reader of a file's structure whose parts all claim the same bytes reads
// them a bounded number of times, as much from a file as from bytes in memory. Past the
// allowance nothing more can be read.
class AllowedReads final : public ByteSource {
public:
    AllowedReads(ByteSource& source, qint64 allowance) : source_(source), left_(allowance) {}
    qint64 size() const override { return source_.size(); }
    qsizetype read(qint64 offset, char* to, qsizetype length) override
    {
        return spend(offset, length) ? source_.read(offset, to, length) : -1;
    }
    std::optional<QByteArrayView> at(qint64 offset, qint64 length, QByteArray& room) override
    {
        if (!within(offset, length) || !spend(offset, length))
            return std::nullopt;
        return source_.at(offset, length, room);
    }
    bool unchanged() override { return source_.unchanged(); }

private:
    // Takes what a read of `length` bytes at `offset` gives from the allowance, when it
    // is left.
    bool spend(qint64 offset, qint64 length)
    {
        const qint64 gives = std::clamp<qint64>(size() - offset, 0, std::max<qint64>(length, 0));
        if (gives > left_)
            return false;
        left_ -= gives;
        return true;
    }

    ByteSource& source_;
    qint64 left_;
};

// Reads numbers one after another from a stretch of a source, as ByteReader reads them
// from bytes in memory, holding one block of the stretch at a time: a walk over parts of
// any size reads the blocks it looks into and no more. A stretch that does not lie
// within the source, a read past its end, or one the source cannot give, gives 0 and
// fails the reader for good.
class SourceReader {
public:
    SourceReader(ByteSource& source, qint64 begin, qint64 length, bool bigEndian)
        : source_(source), begin_(begin), length_(length), bigEndian_(bigEndian), ok_(source.within(begin, length))
    {
    }

    bool ok() const { return ok_; }
    // Where the reader stands, from the stretch's start.
    qint64 pos() const { return pos_; }
    qint64 left() const { return ok_ ? length_ - pos_ : 0; }
    bool skip(qint64 n)
    {
        if (n < 0 || n > left())
            return ok_ = false;
        pos_ += n;
        return true;
    }

    uint32_t u8() { return uint32_t(take(1)); }
    uint32_t u16() { return uint32_t(take(2)); }
    uint32_t u32() { return uint32_t(take(4)); }

private:
    // The headers of a JPEG piece lie within its first block; a walk on through what it
    // reads takes blocks twice as long each time, up to the largest, and a walk that
    // skips past what it has read starts again from the smallest.
    static constexpr qsizetype smallestBlock = 256, largestBlock = 64 * 1024;

    uint64_t take(int n)
    {
        if (!ok_ || n > length_ - pos_ || (pos_ + n > blockEnd_ && !fill())) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t byte = uint8_t(block_[qsizetype(pos_ - blockStart_) + i]);
            v |= bigEndian_ ? byte << (8 * (n - 1 - i)) : byte << (8 * i);
        }
        pos_ += n;
        return v;
    }
    // The block from where the reader stands.
    bool fill()
    {
        const bool onward = blockEnd_ > 0 && pos_ <= blockEnd_;
        blockBytes_ = onward ? std::min(2 * blockBytes_, largestBlock) : smallestBlock;
        const qint64 length = std::min<qint64>(blockBytes_, length_ - pos_);
        const std::optional<QByteArrayView> block = source_.at(begin_ + pos_, length, room_);
        if (!block)
            return false;
        block_ = *block;
        blockStart_ = pos_;
        blockEnd_ = pos_ + length;
        return true;
    }

    ByteSource& source_;
    qint64 begin_, length_;
    bool bigEndian_;
    bool ok_;
    qint64 pos_ = 0;
    QByteArray room_;
    QByteArrayView block_;
    qint64 blockStart_ = 0, blockEnd_ = 0;
    qsizetype blockBytes_ = smallestBlock;
};
