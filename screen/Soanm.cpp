/*
 * Names an animation "0" at construction and splits each name at its first dot.
 */
#include "screen/Soanm.h"

SOANM::SOANM() {
    SetName("0");
}

void SOANM::SetBal(std::shared_ptr<TBal> bal) {
    Bal = std::move(bal);
}

void SOANM::SetName(const std::string& name) {
    FullName = name;
    size_t dot = name.find('.');
    if (dot == std::string::npos) {
        PartName = name;
        SetNamePart.clear();
    } else {
        // For example, "a.b.c" gives set name "a" and part name "b.c".
        SetNamePart = name.substr(0, dot);
        PartName = name.substr(dot + 1);
    }
}
