// kestrel::BitsetValue: storage, single positions and the Value operations.
#include "kestrel/BitsetValue.h"

#include "kestrel/ByteStream.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

KESTREL_DEFINE_POOLED_VALUE(BitsetValue, Value, "Veltrane.value.BitsetValue")

namespace {

constexpr std::uint32_t kBitsPerWord = 32;

std::uint32_t wordCount(std::uint32_t bits) { return bits == 0 ? 0 : (bits - 1) / kBitsPerWord + 1; }

unsigned int bitOf(std::uint32_t position) { return 1u << (position % kBitsPerWord); }

}  // namespace

BitsetValue::~BitsetValue() = default;

BitsetValue& BitsetValue::operator=(const BitsetValue& other) {
    if (this != &other) {
        m_numBits = other.m_numBits;
        m_words = other.m_words;
    }
    return *this;
}

void BitsetValue::resize(std::uint32_t bits) {
    guarded(u"BitsetValue", u"resize", [&] {
        if (bits == m_numBits) {
            return;
        }
        const std::uint32_t oldBits = m_numBits;
        const std::uint32_t oldWords = m_words.getSize();
        const std::uint32_t words = wordCount(bits);
        m_words.resize(words);
        for (std::uint32_t w = oldWords; w < words; ++w) {
            m_words[w] = 0;
        }
        // Positions cut off inside the last word kept must read clear when the set grows again.
        for (std::uint32_t p = bits; p < oldBits && p < words * kBitsPerWord; ++p) {
            m_words[p / kBitsPerWord] &= ~bitOf(p);
        }
        m_numBits = bits;
    });
}

void BitsetValue::setAll(bool on) {
    const std::uint32_t words = m_words.getSize();
    for (std::uint32_t w = 0; w < words; ++w) {
        m_words[w] = on ? ~0u : 0u;
    }
    if (on && m_numBits % kBitsPerWord != 0) {
        m_words[words - 1] &= (1u << (m_numBits % kBitsPerWord)) - 1;
    }
}

std::uint32_t BitsetValue::wordIndex(std::uint32_t position) const {
    const std::uint32_t word = position / kBitsPerWord;
    if (word >= m_words.getSize()) {
        throw InvalidIndexException(static_cast<int>(word), static_cast<int>(m_words.getSize()) - 1);
    }
    return word;
}

bool BitsetValue::isOn(std::uint32_t position) const { return (m_words[wordIndex(position)] & bitOf(position)) != 0; }

void BitsetValue::set(std::uint32_t position, bool on) {
    unsigned int& word = m_words[wordIndex(position)];
    word = on ? (word | bitOf(position)) : (word & ~bitOf(position));
}

// ---- Value

void BitsetValue::serialize(iByteOutputStream& out) const {
    Value::serialize(out);
    out.writeInt(static_cast<std::int32_t>(m_numBits));
    out.writeInt(static_cast<std::int32_t>(m_words.getSize()));
    for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
        out.writeInt(static_cast<std::int32_t>(m_words[w]));
    }
}

// The words are taken as written. The word count is checked against what the stream can hold
// before anything is allocated.
void BitsetValue::deserialize(iByteInputStream& in) {
    Value::deserialize(in);
    std::int32_t bits = 0;
    std::int32_t words = 0;
    in.readInt(bits);
    in.readInt(words);
    m_words.resize(0);
    m_words.reserve(in.allocatableCount(words, 1));
    for (std::int32_t w = 0; w < words; ++w) {
        std::int32_t word = 0;
        in.readInt(word);
        m_words.add(static_cast<unsigned int>(word));
    }
    m_numBits = static_cast<std::uint32_t>(bits);
}

std::uint64_t BitsetValue::hash() const {
    std::uint64_t h = 0;
    for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
        h = h * 31 + m_words[w];
    }
    return h;
}

int BitsetValue::getInteger() const { return m_words.getSize() == 0 ? 0 : static_cast<int>(m_words[0]); }

bool BitsetValue::getBoolean() const { return m_words.getSize() != 0 && m_words[0] != 0; }

Value* BitsetValue::cloneValue() const { return m_class().takeCopy(*this); }

double BitsetValue::getDouble() const { return m_words.getSize() == 0 ? 0.0 : static_cast<double>(m_words[0]); }

void BitsetValue::getString(WideString& out) const {
    guarded(u"BitsetValue", u"getString", [&] {
        out = u"";
        for (std::uint32_t p = 0; p < m_numBits; ++p) {
            if (isOn(p)) {
                if (!out.isEmpty()) {
                    out += u" ";
                }
                out += p + 1;
            }
        }
    });
}

void BitsetValue::getArray(Array<WideString>& out) const {
    out.resize(1);
    getString(out[0]);
}

void BitsetValue::getArray(Array<double>& out) const {
    out.resize(0);
    for (std::uint32_t p = 0; p < m_numBits; ++p) {
        if (isOn(p)) {
            out.add(static_cast<double>(p) + 1.0);
        }
    }
}

void BitsetValue::getArray(Array<int>& out) const {
    out.resize(0);
    for (std::uint32_t p = 0; p < m_numBits; ++p) {
        if (isOn(p)) {
            out.add(static_cast<int>(p + 1));
        }
    }
}

void BitsetValue::getArray(Array<bool>& out) const {
    out.resize(m_numBits);
    for (std::uint32_t p = 0; p < m_numBits; ++p) {
        out[p] = isOn(p);
    }
}

void BitsetValue::assignToSameClass(Value& target) const { *static_cast<BitsetValue*>(target.getAs(Tag())) = *this; }

int BitsetValue::compare(const Value& other) const {
    if (other.getClassTag() != Tag()) {
        return compareClassNames(other);
    }
    const auto& theirs = *static_cast<const BitsetValue*>(other.getAs(Tag()));
    if (m_numBits != theirs.m_numBits) {
        return m_numBits > theirs.m_numBits ? -1 : 1;
    }
    for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
        if (m_words[w] != theirs.m_words[w]) {
            return 1;
        }
    }
    return 0;
}

void BitsetValue::clear() {
    m_numBits = 0;
    m_words.resize(0);
}

void BitsetValue::onDeactivate() { clear(); }

}  // namespace kestrel
