#pragma once
// The detail pages Norvo4 places on the workbench's sheets. The start-up registers them before the
// workbench is first made; a page not yet built leaves its sheet empty.
void RegisterDetailPages();
