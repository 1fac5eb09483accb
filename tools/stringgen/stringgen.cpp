// Compiles resources/strings.tsv (id, tab, text; \n, \t and \\ escaped) into a C++ table sorted by id.
// Runs at build time, before any Lumenic library exists, so it uses the standard library only.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

bool Unescape(const std::string& in, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i == in.size())
            return false;
        switch (in[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

// Octal escapes take at most three digits, so a following digit can never be swallowed as with \x.
std::string CLiteral(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: lumenic-stringgen strings.tsv out.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    std::map<uint32_t, std::string> entries;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        std::string text;
        if (tab == std::string::npos || tab == 0 || !Unescape(line.substr(tab + 1), text)) {
            std::cerr << argv[1] << ":" << lineNo << ": expected 'id<TAB>text' with \\n, \\t, \\r or \\\\ escapes\n";
            return 1;
        }
        const std::string idText = line.substr(0, tab);
        size_t used = 0;
        unsigned long id = 0;
        try {
            id = std::stoul(idText, &used);
        } catch (...) {
            used = 0;
        }
        if (used != idText.size() || id > 0xFFFFFFFFul) {
            std::cerr << argv[1] << ":" << lineNo << ": bad id '" << idText << "'\n";
            return 1;
        }
        auto [it, inserted] = entries.emplace(static_cast<uint32_t>(id), text);
        if (!inserted && it->second != text) {
            std::cerr << argv[1] << ":" << lineNo << ": id " << id << " is given two different texts\n";
            return 1;
        }
    }
    std::ostringstream out;
    out << "// Generated from resources/strings.tsv by lumenic-stringgen. Do not edit.\n"
        << "#include \"platform/strings/string_table_data.h\"\n\n"
        << "const StringTableEntry kStringTableEntries[] = {\n";
    for (const auto& [id, text] : entries)
        out << "    {" << id << "u, " << CLiteral(text) << "},\n";
    if (entries.empty())
        out << "    {0u, \"\"},\n";
    out << "};\n"
        << "const unsigned kStringTableEntryCount = " << entries.size() << "u;\n";
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}
