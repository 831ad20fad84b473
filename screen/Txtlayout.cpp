/*
 * The cache is deleted here only when OwnsCache marks it as this layout's.
 */
#include "screen/Txtlayout.h"

#include "screen/Fontcash.h"

tagTXTLAYOUT::~tagTXTLAYOUT() {
    if (OwnsCache)
        delete FontCash;
}
