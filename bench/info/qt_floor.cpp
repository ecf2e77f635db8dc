// trakola-qt-floor [ARG...]: a program that loads Qt Core as trakola-cli does, reads its arguments
// into Qt strings and ends. The least a Qt program costs to start on this machine: the floor
// under the start-up of trakola-cli.
#include <QString>

int main(int argc, char **argv)
{
    qsizetype length = 0;
    for (int i = 1; i < argc; ++i)
        length += QString::fromLocal8Bit(argv[i]).size();
    return length < 0;
}
