#pragma once
#include <QByteArrayView>
#include <cstdint>

// Reads numbers from bytes that came from outside, never past their end: a read that
// would go past it gives 0 and marks the reader failed, and every later read fails too,
// so a walk over a file's structure checks `ok()` once where it matters.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes, bool bigEndian = true, qsizetype pos = 0)
        : data_(reinterpret_cast<const uint8_t*>(bytes.data())), size_(bytes.size()), pos_(pos),
          bigEndian_(bigEndian), ok_(pos >= 0 && pos <= bytes.size())
    {
    }

    bool ok() const { return ok_; }
    qsizetype pos() const { return pos_; }
    qsizetype size() const { return size_; }
    qsizetype left() const { return ok_ ? size_ - pos_ : 0; }
    const uint8_t* here() const { return data_ + pos_; }

    // Moves to `to`, which must lie within the bytes (their end included).
    bool seek(qint64 to)
    {
        if (!ok_ || to < 0 || to > size_)
            return ok_ = false;
        pos_ = qsizetype(to);
        return true;
    }
    bool skip(qint64 n) { return n >= 0 && n <= left() ? seek(pos_ + n) : (ok_ = false); }

    uint32_t u8() { return uint32_t(take(1)); }
    uint32_t u16() { return uint32_t(take(2)); }
    uint32_t u32() { return uint32_t(take(4)); }
    int32_t s16() { return int16_t(uint16_t(take(2))); }

private:
    uint64_t take(int n)
    {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t byte = data_[pos_ + i];
            v |= bigEndian_ ? byte << (8 * (n - 1 - i)) : byte << (8 * i);
        }
        pos_ += n;
        return v;
    }

    const uint8_t* data_;
    qsizetype size_;
    qsizetype pos_;
    bool bigEndian_;
    bool ok_;
};
