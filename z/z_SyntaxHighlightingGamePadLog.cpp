/*
 * Colours one gamepad log line by running the substitution rules in order; nothing is cut out
 * first, so every whole-word occurrence of a listed word is coloured.
 */
#include "z_SyntaxHighlightingGamePadLog.h"

namespace z
{

SyntaxHighlightingGamePadLog::SyntaxHighlightingGamePadLog() : SyntaxHighlighting("GamePad")
{
    Add(rules, R"(\b(INPUT)\b)", Wrap("78C76AFF", "$0"));
    // "_" is a word character, so the leading \b keeps CONNECT from matching inside DISCONNECT.
    Add(rules, R"(\b(CONNECT|DISCONNECT)\b)", Wrap("FFFF00FF", "$0"));
    Add(rules,
        R"(\b(AXIS|BUTTON|STICK_LEFT_X|STICK_LEFT_Y|STICK_RIGHT_X|STICK_RIGHT_Y|TRIGGER_LEFT|TRIGGER_RIGHT|BUTTON_UP|BUTTON_DOWN|BUTTON_LEFT|BUTTON_RIGHT|BUTTON_A|BUTTON_B|BUTTON_X|BUTTON_Y|BUTTON_STICK_LEFT|BUTTON_STICK_RIGHT|BUMPER_LEFT|BUMPER_RIGHT|BUTTON_START|BUTTON_SELECT|BUTTON_HOME|WARNING)\b)",
        Wrap("EE61C9FF", "$0"));
    Add(rules, R"(\b(ENDPOINT|TYPE|VALUE)\b)", Wrap("66D9EFFF", "$0"));
    Add(rules, R"((\(|\)|MARKER))", Wrap("FFFFFF88", "$0"));
}

void SyntaxHighlightingGamePadLog::Highlight(std::string& line)
{
    Apply(line, rules);
}

}
