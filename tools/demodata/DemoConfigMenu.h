// The demo's config screen: one bank over the whole screen with every button
// the screen knows, drawn in code.
#pragma once

class TArcWriter;
class TLettering;

void AddDemoConfigMenu(TArcWriter& systemArchive, TLettering& letters);
