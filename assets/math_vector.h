#pragma once

#include <armadillo>
#include <initializer_list>

namespace talvoren::math {

// Two single-precision components as an Armadillo fixed column, so its vector arithmetic
// applies, with named access to each component.
class float2 : public arma::Col<float>::fixed<2> {
  public:
    using base = arma::Col<float>::fixed<2>;

    float2() : base(arma::fill::zeros) {}
    // Missing components are 0; more than two fail as Armadillo's fixed columns do.
    float2(std::initializer_list<float> values) : base(values) {}
    template <class Expr>
    float2(const Expr& expr) : base(expr) {}

    float x() const { return (*this)[0]; }
    float& x() { return (*this)[0]; }
    void x(float v) { (*this)[0] = v; }
    float y() const { return (*this)[1]; }
    float& y() { return (*this)[1]; }
    void y(float v) { (*this)[1] = v; }
};

// float2 with a third component.
class float3 : public arma::Col<float>::fixed<3> {
  public:
    using base = arma::Col<float>::fixed<3>;

    float3() : base(arma::fill::zeros) {}
    // Missing components are 0; more than three fail as Armadillo's fixed columns do.
    float3(std::initializer_list<float> values) : base(values) {}
    template <class Expr>
    float3(const Expr& expr) : base(expr) {}

    float x() const { return (*this)[0]; }
    float& x() { return (*this)[0]; }
    void x(float v) { (*this)[0] = v; }
    float y() const { return (*this)[1]; }
    float& y() { return (*this)[1]; }
    void y(float v) { (*this)[1] = v; }
    float z() const { return (*this)[2]; }
    float& z() { return (*this)[2]; }
    void z(float v) { (*this)[2] = v; }
};

}  // namespace talvoren::math
