import test from 'node:test';

test('misnamed', () => {});
