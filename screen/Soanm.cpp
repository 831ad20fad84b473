#include "screen/Soanm.h"

SOANM::SOANM() {
    SetName("0");
}

SOANM::~SOANM() {
    if (Bal)
        Bal->Release();
}

void SOANM::SetBal(TBal* bal) {
    Bal = bal;
    if (bal)
        bal->AddRef();
}

void SOANM::SetName(const std::string& name) {
    FullName = name;
    size_t dot = name.find('.');
    if (dot == std::string::npos) {
        PartName = name;
        SetNamePart.clear();
    } else {
        SetNamePart = name.substr(0, dot);
        PartName = name.substr(dot + 1);
    }
}
