// A visitor made of lambdas, for std::visit over a variant.
#pragma once

namespace corvane {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace corvane
