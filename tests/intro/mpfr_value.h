#pragma once
// MPFR numbers for the tests' references, and exact conversions between them and the program's extended format.

#include <cstdint>  // before mpfr.h, for its intmax_t functions

#include <mpfr.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "intro/extended.h"

// An MPFR number of its own precision, 64 bits (the extended format's significand) unless told otherwise.
class MpfrValue {
public:
    explicit MpfrValue(mpfr_prec_t precision = 64) { mpfr_init2(m_value, precision); }
    MpfrValue(MpfrValue const& other) : MpfrValue(mpfr_get_prec(other.m_value)) {
        mpfr_set(m_value, other.m_value, MPFR_RNDN);
    }
    MpfrValue& operator=(MpfrValue const& other) {
        if (this != &other) {
            mpfr_set_prec(m_value, mpfr_get_prec(other.m_value));
            mpfr_set(m_value, other.m_value, MPFR_RNDN);
        }
        return *this;
    }
    ~MpfrValue() { mpfr_clear(m_value); }

    mpfr_ptr get() { return m_value; }
    mpfr_srcptr get() const { return m_value; }

private:
    mpfr_t m_value;
};

// Sets the number to the extended value exactly, the sign of a zero included.
inline void assign(MpfrValue& number, Extended value) {
    mpfr_set_uj_2exp(number.get(), value.significand(), value.exponent(), MPFR_RNDN);
    mpfr_setsign(number.get(), number.get(), value.is_negative(), MPFR_RNDN);
}

inline MpfrValue mpfr_of(Extended value) {
    MpfrValue number;
    assign(number, value);
    return number;
}

inline std::string hexadecimal(mpfr_srcptr number) {
    char* text = nullptr;
    mpfr_asprintf(&text, "%Ra", number);
    std::string const result = text;
    mpfr_free_str(text);
    return result;
}

// Passes when the extended value is the MPFR number, and a zero has its sign.
inline ::testing::AssertionResult same_value(mpfr_srcptr expected, Extended actual) {
    static MpfrValue number;  // reused: the exhaustive loops call this millions of times
    assign(number, actual);
    if (mpfr_equal_p(number.get(), expected) != 0 &&
        (mpfr_signbit(number.get()) != 0) == (mpfr_signbit(expected) != 0)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << hexadecimal(number.get()) << " instead of " << hexadecimal(expected);
}
inline ::testing::AssertionResult same_value(MpfrValue const& expected, Extended actual) {
    return same_value(expected.get(), actual);
}

// For gtest's messages.
inline void PrintTo(Extended value, std::ostream* out) { *out << hexadecimal(mpfr_of(value).get()); }
