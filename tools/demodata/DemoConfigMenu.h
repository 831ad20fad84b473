// The demo's config screen: one bank over the whole screen with every button
// the screen knows, drawn in code.
#pragma once

class TArcWriter;

void AddDemoConfigMenu(TArcWriter& systemArchive);
