#pragma once

// The kinds of files the application lets a user pick. Any other value, 0 included, stands for
// no particular kind: every file.
struct BVFileType
{
    enum Type
    {
        TEXT = 1,
        DOCUMENT = 2,
        IMAGE = 3,
        VIDEO = 4,
        MODEL = 5
    };
};
