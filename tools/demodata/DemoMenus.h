// The demo's menu banks, drawn in code: the title menu's six buttons.
#pragma once

class TArcWriter;

void AddDemoMenus(TArcWriter& systemArchive);
