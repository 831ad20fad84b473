#include "scenario/PlayTypewriter.h"

void TLinkWordCapture::Begin(int32_t left, int32_t top) {
    on_ = true;
    length_ = 0;
    left_ = left;
    top_ = top;
}

void TLinkWordCapture::Add(uint16_t code) {
    // A word longer than the room keeps its first whole characters and
    // room for its zero.
    if (!on_ || length_ + 2 > kRoom - 1)
        return;
    bytes_[length_++] = static_cast<char>(code >> 8);
    bytes_[length_++] = static_cast<char>(code & 0xFF);
}

std::unique_ptr<LINKWORDS> TLinkWordCapture::End(int32_t right, int32_t bottom) {
    if (!on_)
        return nullptr;
    on_ = false;
    auto word = std::make_unique<LINKWORDS>();
    word->Word.assign(bytes_.data(), length_);
    word->Left = left_;
    word->Top = top_;
    word->Right = right;
    word->Bottom = bottom;
    return word;
}
