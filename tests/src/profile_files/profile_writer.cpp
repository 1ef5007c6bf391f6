/*
 * Builds the XMP text of a profile packet from attributes and payloads, and puts finished text
 * into a file. A payload is enciphered, turned into base64 and then set as a list item, while the
 * attributes become fields of a structure of their own. The CLUT and MLUT writers share this path
 * and differ in the kind and in how many payloads they pass. Saving is a separate last step, so a
 * packet can be made and inspected without touching the disk.
 */
#include "tests/src/profile_files/profile_writer.h"

#include "platform/base64.h"
#include "platform/files.h"
#include "src/profile_files/blowfish.h"

namespace talvoren::profiles::writer {
namespace {

// Works in one pass over the input, so the ampersands it adds are not escaped again: a<b&c becomes
// a&lt;b&amp;c. Apostrophes pass unchanged, which is enough for text between tags.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// An array whose one item is a structure with fields in the RDF namespace, which the parser
// names "Xmp.Talvoren.<property>.undo[1]/rdf:<field>".
std::string structure(const std::string& property, const std::string& fields) {
    return "   <Talvoren:" + property +
           ".undo>\n    <rdf:Seq>\n     <rdf:li rdf:parseType=\"Resource\">\n" + fields +
           "     </rdf:li>\n    </rdf:Seq>\n   </Talvoren:" + property + ".undo>\n";
}

}  // namespace

std::vector<std::string> encipher_items(const std::vector<std::vector<std::uint8_t>>& payloads,
                                        const std::vector<std::uint8_t>& key) {
    // One cipher object serves the whole list because the items form one chain. The order of the
    // payloads therefore matters, and a cipher built inside the loop would start each item afresh.
    Blowfish cipher(key_or_zero_key(key));
    std::vector<std::string> texts;
    for (const std::vector<std::uint8_t>& payload : payloads) {
        std::vector<std::uint8_t> enciphered;
        cipher.encrypt_cbc(payload, enciphered);
        std::vector<char> text;
        base64_encode(enciphered, text, 76);
        texts.emplace_back(text.begin(), text.end());
    }
    return texts;
}

std::string write_packet(Kind kind, const std::vector<Attribute>& attributes,
                         const std::vector<std::string>& item_texts) {
    std::string fields;
    for (const auto& [name, value] : attributes) {
        // Only the value is escaped. The name becomes part of a tag as it stands, so it must
        // already be a valid XML name: nsid with camera gives <rdf:nsid>camera</rdf:nsid>.
        fields += "      <rdf:" + name + ">" + escaped(value) + "</rdf:" + name + ">\n";
    }
    std::string items;
    for (const std::string& text : item_texts) {
        // A plain text array would decode as one datum; a qualifier keeps every item its own.
        items += "        <rdf:li xml:lang=\"x-default\">" + escaped(text) + "</rdf:li>\n";
    }
    const std::string list_fields = "      <rdf:clutList>\n       <rdf:Seq>\n" + items +
                                    "       </rdf:Seq>\n      </rdf:clutList>\n";
    // The kind changes only the name of the attribute structure; the items go under mlutClutList
    // for both kinds. With no items that structure is left out altogether instead of holding an
    // empty list.
    return "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "  <rdf:Description rdf:about=\"\" xmlns:Talvoren=\"urn:talvoren:profiles:1\">\n" +
           structure(kind == Kind::clut ? "clutAttributes" : "mlutAttributes", fields) +
           (item_texts.empty() ? std::string() : structure("mlutClutList", list_fields)) +
           "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>\n";
}

std::string write_clut_packet(const std::vector<Attribute>& attributes,
                              const std::vector<std::uint8_t>& payload,
                              const std::vector<std::uint8_t>& key) {
    return write_packet(Kind::clut, attributes, encipher_items({payload}, key));
}

std::string write_mlut_packet(const std::vector<Attribute>& attributes,
                              const std::vector<std::vector<std::uint8_t>>& payloads,
                              const std::vector<std::uint8_t>& key) {
    return write_packet(Kind::mlut, attributes, encipher_items(payloads, key));
}

Error write_profile_file(const std::string& path, const std::string& packet) {
    // Binary mode keeps the line ends as single newline bytes on Windows too.
    utf8::ofstream out(path, std::ios::binary);
    out << packet;
    // Closing comes before the check because buffered bytes may fail only when they are flushed,
    // and the stream state then shows it.
    out.close();
    if (!out) {
        return Error(make_error_code(605),
                     format_error_message("profile file %s could not be written", path.c_str()));
    }
    return {};
}

}  // namespace talvoren::profiles::writer
