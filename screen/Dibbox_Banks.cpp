/*
 * Keeps the box's loaded banks in an owning list. Each load creates a bank and fills it from a
 * path and handle or from a stream. It names the bank by the part of the given name after its last
 * backslash and appends it. Later lookups go through that name, and deletion through the returned
 * pointer.
 */
#include "platform/Paths.h"
#include "platform/ShiftJis.h"
#include "screen/Dibbox.h"

#include <algorithm>

namespace {

// A bank is named by the file-name part of the name it was loaded under.
std::string BankFileName(const std::string& name) {
    size_t cut = LastDelimiter("\\", name);
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

} // namespace

TMBF* TDIBBox::LoadMBF(const std::string& path, THandle h, const std::string& name) {
    auto bank = std::make_unique<TMBF>();
    bank->Load(path, h);
    bank->BankName = BankFileName(name);
    Banks.push_back(std::move(bank));
    // The pointer stays valid until DeleteMBF erases this bank, because growing the list moves
    // only the owning pointers.
    return Banks.back().get();
}

TMBF* TDIBBox::LoadMBF(TReadStream in, const std::string& name) {
    auto bank = std::make_unique<TMBF>();
    bank->Path = in.FileName();
    bank->LoadFromStream(in);
    bank->BankName = BankFileName(name);
    Banks.push_back(std::move(bank));
    return Banks.back().get();
}

// The earliest loaded bank wins when two share a name, and the name given here must already be the
// file-name part.
TMBF* TDIBBox::FindMBF(const std::string& name) {
    for (auto& b : Banks)
        if (AnsiCompareText(b->BankName, name) == 0)
            return b.get();
    return nullptr;
}

// Erasing destroys the bank. A pointer not in the list, null included, leaves the list unchanged.
void TDIBBox::DeleteMBF(TMBF* bank) {
    auto it = std::find_if(Banks.begin(), Banks.end(),
                           [bank](const std::unique_ptr<TMBF>& b) { return b.get() == bank; });
    if (it != Banks.end())
        Banks.erase(it);
}
