#include "platform/Paths.h"
#include "platform/ShiftJis.h"
#include "screen/Dibbox.h"

#include <algorithm>

TMBF* TDIBBox::LoadMBF(const std::string& path, THandle h, const std::string& name) {
    auto bank = std::make_unique<TMBF>();
    bank->Load(path, h);
    size_t cut = LastDelimiter("\\", name);
    bank->BankName = cut == std::string::npos ? name : name.substr(cut + 1);
    Banks.push_back(std::move(bank));
    return Banks.back().get();
}

TMBF* TDIBBox::FindMBF(const std::string& name) {
    for (auto& b : Banks)
        if (AnsiCompareText(b->BankName, name) == 0)
            return b.get();
    return nullptr;
}

void TDIBBox::DeleteMBF(TMBF* bank) {
    auto it = std::find_if(Banks.begin(), Banks.end(),
                           [bank](const std::unique_ptr<TMBF>& b) { return b.get() == bank; });
    if (it != Banks.end())
        Banks.erase(it);
}
