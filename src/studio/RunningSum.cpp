/*
 * Keeps an exact per-channel sum of slot pictures in 16-bit lanes, with SSE2 paths for four pixels
 * at a time and scalar tails for the rest. update finds slots whose picture or stamp differs from
 * what they added, and replace takes out the slot's kept copy, adds the new rows and keeps them
 * for next time. store packs the lanes into pixels held at 255. reset sizes the sum to an area and
 * marks every slot as adding nothing.
 */
#include "studio/RunningSum.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int lanes = 4;

// sum += added - removed over n pixels, lane by lane; either may be null.
void addAndRemove(uint16_t* sum, const uint32_t* added, const uint32_t* removed, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    // Four pixels fill 16 bytes; unpacking against zero widens the first two pixels' bytes into lo
    // and the last two into hi, matching the sum's lane layout.
    for (; i + 4 <= n; i += 4) {
        auto* s = reinterpret_cast<__m128i*>(sum + size_t(i) * lanes);
        __m128i lo = _mm_loadu_si128(s), hi = _mm_loadu_si128(s + 1);
        if (added) {
            const __m128i a = load(added + i);
            lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(a, zero));
            hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(a, zero));
        }
        if (removed) {
            const __m128i r = load(removed + i);
            lo = _mm_sub_epi16(lo, _mm_unpacklo_epi8(r, zero));
            hi = _mm_sub_epi16(hi, _mm_unpackhi_epi8(r, zero));
        }
        _mm_storeu_si128(s, lo);
        _mm_storeu_si128(s + 1, hi);
    }
#endif
    const auto channel = [](const uint32_t* p, int i, int c) { return p ? (p[i] >> (8 * c)) & 0xFF : 0u; };
    for (; i < n; ++i)
        for (int c = 0; c < lanes; ++c) {
            uint16_t& lane = sum[size_t(i) * lanes + size_t(c)];
            // Wraps modulo 2^16 like the vector path; since the removed bytes were once added, the
            // lane ends exact.
            lane = uint16_t(lane + channel(added, i, c) - channel(removed, i, c));
        }
}

// n pixels of the sum, each channel held at 255, opaque.
void storeHeld(uint32_t* dest, const uint16_t* sum, int n)
{
    constexpr uint32_t opaque = 0xFF000000u;
    int i = 0;
#if defined(__SSE2__)
    // The lanes stay below 2^15, so the signed saturating pack holds them at 255.
    const __m128i alpha = _mm_set1_epi32(int(opaque));
    for (; i + 4 <= n; i += 4) {
        const auto* s = reinterpret_cast<const __m128i*>(sum + size_t(i) * lanes);
        // The pack turns all four lanes into bytes; the OR then sets the fourth byte of each pixel
        // to 255.
        const __m128i packed = _mm_packus_epi16(_mm_loadu_si128(s), _mm_loadu_si128(s + 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_or_si128(packed, alpha));
    }
#endif
    for (; i < n; ++i) {
        uint32_t px = opaque;
        // Only channels 0 to 2 are read; the fourth byte is always opaque.
        for (int c = 0; c < 3; ++c)
            px |= uint32_t(std::min<int>(sum[size_t(i) * lanes + size_t(c)], 255)) << (8 * c);
        dest[i] = px;
    }
}

} // namespace

void RunningSum::reset(const QRect& area)
{
    area_ = area;
    // An empty area gives no lanes, so replace and store touch no pixels.
    const size_t pixels = area.isEmpty() ? 0 : size_t(area.width()) * size_t(area.height());
    sum_.assign(pixels * lanes, 0);
    for (Slot& slot : slots_)
        slot.added = false;
}

bool RunningSum::update(std::span<const Picture* const> perSlot)
{
    // Slots beyond the given pictures are treated as null, so they are emptied.
    perSlot = perSlot.first(std::min(perSlot.size(), maxSlots));
    if (slots_.size() < perSlot.size())
        slots_.resize(perSlot.size());
    bool changed = false;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Picture* p = i < perSlot.size() ? perSlot[i] : nullptr;
        Slot& slot = slots_[i];
        // Example: a slot that added a picture at stamp 7 is skipped while the picture's stamp is
        // 7 and replaced at stamp 8.
        if (p ? slot.added && slot.stamp == p->writeStamp() : !slot.added)
            continue;
        replace(slot, p);
        changed = true;
    }
    return changed;
}

void RunningSum::replace(Slot& slot, const Picture* p)
{
    // Nothing is summed, but the slot still records picture and stamp so the next update skips it.
    if (area_.isEmpty()) {
        slot.added = p != nullptr;
        slot.stamp = p ? p->writeStamp() : 0;
        return;
    }
    const int w = area_.width();
    if (p)
        slot.pixels.resize(size_t(w) * size_t(area_.height()));
    // With p null the kept copy is only subtracted, never overwritten.
    uint32_t* kept = slot.pixels.data();
    uint16_t* sum = sum_.data();
    // Each pass moves kept by w pixels and sum by w * 4 lanes, one row of the area.
    for (int y = area_.top(); y <= area_.bottom(); ++y, kept += w, sum += size_t(w) * lanes) {
        const uint32_t* added = p ? p->row(y) + area_.left() : nullptr;
        // The old row is subtracted before the copy below overwrites it.
        addAndRemove(sum, added, slot.added ? kept : nullptr, w);
        if (added)
            std::copy_n(added, w, kept);
    }
    slot.added = p != nullptr;
    slot.stamp = p ? p->writeStamp() : 0;
}

void RunningSum::store(Picture& dest) const
{
    const int w = area_.width();
    const uint16_t* sum = sum_.data();
    // Only the area's rows and columns of dest are written; dest must contain the area.
    for (int y = area_.top(); y <= area_.bottom(); ++y, sum += size_t(w) * lanes)
        storeHeld(dest.row(y) + area_.left(), sum, w);
}
