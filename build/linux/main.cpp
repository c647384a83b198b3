#include <cstdio>

int main(int argc, char** argv)
{
    std::fprintf(stderr, "Quorbel: the application shell is not built yet.\n");
    return 0;
}
