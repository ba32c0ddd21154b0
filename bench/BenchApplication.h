#pragma once
// The one Qt application of a benchmark run, made by the first benchmark that needs
// widgets or text and kept until the run ends. Offscreen unless QT_QPA_PLATFORM says
// otherwise.
void ensureBenchApplication();
