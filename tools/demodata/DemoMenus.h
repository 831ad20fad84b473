// The demo's menu banks, drawn in code: the title menu, the system menu,
// the message window's bar, the history's scroll buttons, and the wait marks.
#pragma once

class TArcWriter;
class TLettering;

void AddDemoMenus(TArcWriter& systemArchive, TLettering& letters);
