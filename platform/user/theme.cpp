// The visual-styles interface's sizes: without theme data they are the system metrics.
#include "platform/user/user.h"

int GetThemeSysSize(HTHEME theme, int sizeId) {
    return GetSystemMetrics(sizeId);
}
