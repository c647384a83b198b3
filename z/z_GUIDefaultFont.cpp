/*
 * Defines the default font id and size, starting at 1 and 12.
 */
#include "z_GUIDefaultFont.h"

namespace z
{

int GUIDefaultFont = 1;
int GUIDefaultFontSize = 12;

}
