// Form encoding and decoding of field names and values.
#include "form/FormCodec.h"

namespace banko {

namespace {

// These bytes pass through unencoded; space and every other byte are handled by formEncode.
bool keptAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string formEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            // The byte is unsigned, so the shifts index kHex correctly even at 0x80 and above. For
            // example '&' (0x26) gives "%26" and 0xC3 gives "%C3".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string formBody(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // The "&" goes only between fields, so an empty list gives an empty body.
        if (!body.empty()) body += '&';
        body += formEncode(name);
        body += '=';
        body += formEncode(value);
    }
    return body;
}

std::string formDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

FormFields parseFormBody(std::string_view body) {
    FormFields fields;
    size_t start = 0;
    // The loop condition is <= so the last piece after the final "&" is still read. An empty body
    // yields one empty piece, which is skipped, and the loop ends.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        // Pieces are split before decoding, so an encoded "%26" or "%3D" stays inside its name or
        // value. Only the first "=" splits a piece: "a=b=c" gives ("a", "b=c").
        const std::string_view piece = body.substr(start, end - start);
        if (!piece.empty()) {
            const size_t eq = piece.find('=');
            if (eq == std::string_view::npos) {
                fields.emplace_back(formDecode(piece), std::string());
            } else {
                fields.emplace_back(formDecode(piece.substr(0, eq)), formDecode(piece.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return fields;
}

}  // namespace banko
