// The demo's banks of the save/load screen, drawn in code: the frame with
// its page buttons, its execute and return buttons and its two captions,
// and the twelve pages of four slot buttons each.
#pragma once

class TArcWriter;
class TLettering;

void AddDemoSaveMenus(TArcWriter& systemArchive, TLettering& letters);
