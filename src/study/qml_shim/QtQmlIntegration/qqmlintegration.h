#pragma once
// Stands in for the QML integration header where it is not installed: the text-to-speech
// header uses only QML_ELEMENT, a marker for QML's type registration that C++ does not need.
#ifndef QML_ELEMENT
#define QML_ELEMENT
#endif
