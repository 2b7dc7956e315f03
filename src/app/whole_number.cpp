// whole_number.cpp: reading a plain whole number within bounds.
#include "app/whole_number.h"

bool ReadWholeNumber(const std::string& text, int low, int high, int& number)
{
    // Five digits cover every bound we use and keep the value far from overflowing.
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high)
        return false;
    number = value;
    return true;
}
