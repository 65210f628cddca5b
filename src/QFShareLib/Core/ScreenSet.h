#pragma once

/// The two families of login screens. They share their rules, but for a few numbers.
enum class ScreenSet { classic, declarative };
