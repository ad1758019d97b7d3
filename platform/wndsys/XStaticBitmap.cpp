/*
 * Gives this window type its default constructor and destructor, nothing more.
 */
#include "toolkit/XStaticBitmap.h"

XStaticBitmap::XStaticBitmap() = default;

XStaticBitmap::~XStaticBitmap() = default;
